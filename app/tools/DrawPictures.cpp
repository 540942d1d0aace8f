// Draws the pictures the server hands out (avatar choices, news pictures) from the game's
// own art into a folder, as PNG files:
//
//   finshot_draw_pictures server/data/pictures
//
// Run it again after the art changes; the files are kept in the source tree.
#include "client/art/Art.h"
#include "client/art/Bitmap.h"
#include "client/art/FishArt.h"
#include "engine/app/App.h"
#include "engine/core/Resources.h"
#include "model/profile/Avatars.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using finshot::art::Bitmap;
using finshot::art::Rgba;

namespace {

// Paints small pictures in memory and writes them as PNG files. The program registers the game's
// art with an engine App first, because the drawing functions look up their sprites by name. An
// avatar starts as ellipses on a Bitmap that is copied into a Canvas, and a banner starts with a
// background sprite; fish are then layered on top and the result is saved. The Canvas keeps its
// pixels as floats, so layers are blended without rounding until the file is written. A sprite
// that can't be found is reported and left out, and the picture is still saved.
struct Canvas {
    int w, h;
    std::vector<float> px;  // RGBA 0..1
    Canvas(int w_, int h_) : w(w_), h(h_), px(static_cast<std::size_t>(w_) * h_ * 4, 0) {}

    // Replaces the whole pixel array but leaves w and h alone, so the bitmap must have the
    // canvas's size: Draw and Save index px by w and h.
    void From(const Bitmap& b) { px = b.pixels(); }

    // Draws the sprite scaled into the box (x, y, bw, bh), keeping its proportions, centred;
    // mirror flips it left to right.
    void Draw(const engine::Sprite& s, float x, float y, float bw, float bh, bool mirror = false, float alpha = 1) {
        if (!s.rgba || s.width <= 0) return;
        // The smaller ratio makes the sprite fit both ways. A 200x100 sprite in a 92x80 box gets k
        // = 0.46 and is drawn 92x46, with 17 pixels free above and below.
        const float k = std::min(bw / s.width, bh / s.height);
        const float dw = s.width * k, dh = s.height * k;
        const float ox = x + (bw - dw) / 2, oy = y + (bh - dh) / 2;
        // The loops are clipped to the canvas, so a box may hang over its edges. The extra pixel
        // at the end takes in a partly covered last row or column.
        for (int py = std::max(0, static_cast<int>(oy)); py < std::min(h, static_cast<int>(oy + dh) + 1); ++py)
            for (int pxl = std::max(0, static_cast<int>(ox)); pxl < std::min(w, static_cast<int>(ox + dw) + 1); ++pxl) {
                // Goes backwards from the centre of each target pixel to a place in the sprite,
                // then takes the nearest source pixel. That leaves no holes when the sprite is
                // enlarged.
                float u = (pxl + 0.5f - ox) / k, v = (py + 0.5f - oy) / k;
                if (u < 0 || v < 0 || u >= s.width || v >= s.height) continue;
                if (mirror) u = s.width - 1 - u;
                const auto* src = &(*s.rgba)[(static_cast<std::size_t>(v) * s.width + static_cast<std::size_t>(u)) * 4];
                const float a = src[3] / 255.0f * alpha;
                float* dst = &px[(static_cast<std::size_t>(py) * w + pxl) * 4];
                for (int c = 0; c < 3; ++c) dst[c] = dst[c] * (1 - a) + src[c] / 255.0f * a;
                // Coverage adds up without passing 1: 0.5 drawn over 0.5 gives 0.75.
                dst[3] = std::min(1.0f, dst[3] + a * (1 - dst[3]));
            }
    }

    bool Save(const fs::path& file) const {
        SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!out) return false;
        auto* bytes = static_cast<std::uint8_t*>(out->pixels);
        // Rows are placed by the surface's pitch, which may be larger than w * 4. Values are
        // clamped before scaling, so a byte can't wrap; 0.5 becomes 128.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w * 4; ++x)
                bytes[y * out->pitch + x] = static_cast<std::uint8_t>(std::lround(std::clamp(px[(static_cast<std::size_t>(y) * w * 4) + x], 0.0f, 1.0f) * 255));
        // IMG_SavePNG returns 0 on success. The result is kept so that the surface is freed on
        // both outcomes.
        const bool ok = IMG_SavePNG(out, file.string().c_str()) == 0;
        SDL_FreeSurface(out);
        return ok;
    }
};

engine::SpritePtr Art(const std::string& name) {
    auto sprite = finshot::art::Sprite(name);
    if (!sprite) std::fprintf(stderr, "draw-pictures: no art '%s'\n", name.c_str());
    return sprite;
}

// A round medallion with the fish of that kind on it.
bool DrawAvatar(const fs::path& file, const std::string& kind, std::uint32_t rim) {
    Bitmap b(128, 128);
    // The disc below is 6 pixels smaller in radius and covers the middle, which leaves this colour
    // as a ring.
    b.Ellipse({64, 64}, {63, 63}, Rgba::Hex(rim));
    b.Ellipse({64, 64}, {57, 57}, Rgba::Hex(0x0a3060));
    b.Ellipse({64, 44}, {46, 26}, Rgba::Hex(0x1d5a9a, 0.55f));
    Canvas c(128, 128);
    c.From(b);
    if (auto fish = Art("Fishes/" + kind + "/0")) c.Draw(*fish, 18, 24, 92, 80);
    return c.Save(file);
}

// A banner: the sea floor with a few of the game's fish swimming across it.
bool DrawNews(const fs::path& file, const std::string& background, const std::vector<std::pair<std::string, float>>& fish) {
    Canvas c(560, 220);
    if (auto sea = Art(background)) {
        // The larger ratio makes the background cover the banner. A 640x360 picture gets k =
        // 0.875, becomes 560x315 and starts at y = -47.5; Draw cuts off the overhang.
        const float k = std::max(560.0f / sea->width, 220.0f / sea->height);
        c.Draw(*sea, (560 - sea->width * k) / 2, (220 - sea->height * k) / 2, sea->width * k, sea->height * k);
    }
    float x = 20;
    for (const auto& [kind, size] : fish) {
        // Fish that start right of the middle (280) are mirrored. Sizes 120, 70, 60 and 80 start
        // at x = 20, 198, 306 and 400, so the last two are flipped.
        if (auto f = Art("Fishes/" + kind + "/0")) c.Draw(*f, x, 110 - size / 2, size * 1.4f, size, x > 280);
        x += size * 1.4f + 10;
    }
    return c.Save(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    const fs::path out = argv[1];
    engine::App app;
    finshot::art::RegisterPictures(app.resources());
    fs::create_directories(out / "avatars");
    fs::create_directories(out / "news");
    bool ok = true;
    const std::uint32_t rims[] = {0x2a6ad0, 0xd05a2a, 0x2ab06a, 0xb02ab0, 0xd0b02a, 0x2ab0b0};
    const auto& kinds = finshot::model::AvatarKinds();
    // The call stands before "&& ok" so that one failure does not stop the remaining pictures from
    // being drawn. The rim colours repeat after six kinds.
    for (std::size_t i = 0; i < kinds.size(); ++i)
        ok = DrawAvatar(out / "avatars" / (kinds[i] + ".png"), kinds[i], rims[i % 6]) && ok;
    ok = DrawNews(out / "news" / "golden-week.png", "Backgrounds/bg3",
                  {{"cavoivang", 120}, {"casauvang", 70}, {"cuavang", 60}, {"bachtuocvang", 80}}) && ok;
    ok = DrawNews(out / "news" / "new-waters.png", "Backgrounds/bg2", {{"camap", 90}, {"cahe", 60}, {"rua", 80}, {"saobien", 55}}) && ok;
    if (!ok) {
        std::fprintf(stderr, "draw-pictures: some pictures were not written: %s\n", IMG_GetError());
        return 1;
    }
    std::printf("draw-pictures: pictures written to %s\n", out.string().c_str());
    return 0;
}
