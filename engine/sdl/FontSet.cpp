/*
 * Opens TrueType fonts on demand and renders texts to textures, keeping both in maps so a repeated
 * request costs a lookup. Measure and Label get their font through Font, which clamps the size,
 * falls back to the regular face and remembers failures. Label marks what it hands out as used and
 * EndFrame sweeps out the unmarked entries, so EndFrame belongs after a frame's drawing, once per
 * frame.
 */
#include "engine/sdl/FontSet.h"

#include "platform/log/Log.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace engine::sdl {

namespace {
constexpr int kMinPixels = 4;
constexpr int kMaxPixels = 256;
}  // namespace

FontSet::FontSet(SDL_Renderer* renderer) : renderer_(renderer) {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        finshot::log::Warn("text drawing unavailable: {}", TTF_GetError());
        return;
    }
    ttfReady_ = true;
}

FontSet::~FontSet() {
    for (auto& [key, label] : labels_) SDL_DestroyTexture(label.texture);
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
    // TTF_Init counts; each successful init is matched here.
    if (ttfReady_) TTF_Quit();
}

std::string FontSet::PathFor(bool bold, bool italic) const {
    std::filesystem::path dir = "/usr/share/fonts/truetype/dejavu";
    if (const char* env = std::getenv("FINSHOT_FONT_DIR"); env && *env) dir = env;
    const char* file = bold ? (italic ? "DejaVuSans-BoldOblique.ttf" : "DejaVuSans-Bold.ttf")
                            : (italic ? "DejaVuSans-Oblique.ttf" : "DejaVuSans.ttf");
    return (dir / file).string();
}

bool FontSet::available() { return Font(16, false, false) != nullptr; }

TTF_Font* FontSet::Font(int pixels, bool bold, bool italic) {
    if (!ttfReady_) return nullptr;
    pixels = std::clamp(pixels, kMinPixels, kMaxPixels);
    auto key = std::make_tuple(pixels, bold, italic);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(PathFor(bold, italic).c_str(), pixels);
    if (!font && (bold || italic)) font = TTF_OpenFont(PathFor(false, false).c_str(), pixels);
    if (!font && !warned_) {
        warned_ = true;
        finshot::log::Warn("no font at {} ({}); texts are not drawn. Install fonts-dejavu-core or set FINSHOT_FONT_DIR",
                           PathFor(false, false), TTF_GetError());
    }
    // A null is stored too, so a missing file is tried once per size and style, not on every call.
    // A regular face standing in for bold or italic is filed under the style asked for.
    fonts_[key] = font;
    return font;
}

std::pair<int, int> FontSet::Measure(const std::string& text, int pixels, bool bold, bool italic) {
    TTF_Font* font = Font(pixels, bold, italic);
    int w = 0, h = 0;
    if (font) {
        // An empty text is 0 wide but still one line high, so a blank line keeps its height.
        if (text.empty()) h = TTF_FontHeight(font);
        else TTF_SizeUTF8(font, text.c_str(), &w, &h);
    }
    return {w, h};
}

SDL_Texture* FontSet::Label(const std::string& text, int pixels, bool bold, bool italic, int& w, int& h) {
    w = h = 0;
    if (text.empty()) return nullptr;
    // The key holds the clamped size, the one Font opens: requests for 300 and 256 pixels share
    // one texture.
    auto key = std::make_tuple(text, std::clamp(pixels, kMinPixels, kMaxPixels), bold, italic);
    if (auto it = labels_.find(key); it != labels_.end()) {
        it->second.used = true;
        w = it->second.w;
        h = it->second.h;
        return it->second.texture;
    }
    TTF_Font* font = Font(pixels, bold, italic);
    if (!font) return nullptr;
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    Label_ label{texture, surface->w, surface->h, true};
    SDL_FreeSurface(surface);
    // Failures are not cached, so the next call for this text renders it again.
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    labels_[key] = label;
    w = label.w;
    h = label.h;
    return texture;
}

void FontSet::EndFrame() {
    for (auto it = labels_.begin(); it != labels_.end();) {
        // A label last asked for in frame 1 loses its mark in that frame's EndFrame and is
        // destroyed by the one after frame 2. Callers must ask Label again each frame rather than
        // keep the pointer.
        if (!it->second.used) {
            SDL_DestroyTexture(it->second.texture);
            it = labels_.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

}  // namespace engine::sdl
