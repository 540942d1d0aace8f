/*
 * Draws a list of items in order onto an SDL renderer, mapping engine coordinates to output pixels
 * through the letterbox. Present is the entry point: it may skip a frame equal to the shown one,
 * otherwise it paints bars and background, sets the clip and sends each item to the text or the
 * quad path. Quads try a plain texture copy first and fall back to triangles. Sprite textures are
 * made on first use, kept by sprite address and swept once their sprite is gone.
 */
#include "engine/sdl/SdlRenderBackend.h"

#include "engine/app/App.h"
#include "engine/sdl/FontSet.h"
#include "engine/sdl/QuadGeometry.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextLayout.h"
#include "platform/log/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <cmath>

namespace engine::sdl {

namespace {

// Clamping first keeps values outside 0..1 from wrapping around in the byte; 0.5 gives 127.5,
// which rounds to 128.
Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }
SDL_Color ToSdl(Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

}  // namespace

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer, Vec2 logical)
    : renderer_(renderer), box_(Letterbox::Fit(logical, logical)), fonts_(std::make_unique<FontSet>(renderer)) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0) SetOutputSize({float(w), float(h)});
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // Asks whether the sprite exists before loading it, so an unknown name in a text gives no
    // picture rather than a load attempt.
    lookup_ = [](const std::string& name) -> SpritePtr {
        App* app = App::CurrentOrNull();
        if (!app || !app->resources().HasSprite(name)) return nullptr;
        return app->resources().LoadSprite(name);
    };
}

SdlRenderBackend::~SdlRenderBackend() {
    // The textures belong to the caller's renderer, so that renderer must outlive this object.
    for (auto& [key, cached] : textures_) SDL_DestroyTexture(cached.texture);
}

void SdlRenderBackend::SetOutputSize(Vec2 pixels) {
    box_ = Letterbox::Fit(box_.logical, pixels);
    // Forces a redraw even when the next list equals the last one.
    stale_ = true;
}

SDL_Texture* SdlRenderBackend::TextureOf(const SpritePtr& sprite) {
    if (!sprite || !sprite->rgba || sprite->width <= 0 || sprite->height <= 0) return nullptr;
    // The upload below reads width * 4 bytes for each row, so a shorter buffer would be read past
    // its end: a 64x32 picture needs 8192 bytes.
    if (sprite->rgba->size() < static_cast<std::size_t>(sprite->width) * sprite->height * 4) return nullptr;
    auto it = textures_.find(sprite.get());
    if (it != textures_.end()) {
        // An expired weak pointer locks to null and so never equals the sprite, which shows that
        // the entry belonged to an earlier object.
        if (it->second.sprite.lock() == sprite) return it->second.texture;
        // A new picture at a freed address.
        SDL_DestroyTexture(it->second.texture);
        textures_.erase(it);
    }
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, sprite->width, sprite->height);
    if (!texture) {
        finshot::log::Warn("picture '{}' not drawn: {}", sprite->name, SDL_GetError());
        return nullptr;
    }
    // Pixels are uploaded once per sprite object; later edits to the same object's bytes don't
    // reach the texture.
    SDL_UpdateTexture(texture, nullptr, sprite->rgba->data(), sprite->width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    textures_[sprite.get()] = {sprite, texture};
    return texture;
}

void SdlRenderBackend::Sweep() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.sprite.expired()) {
            SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// Returns false before drawing anything when the item doesn't fit a plain copy, so DrawQuad can
// safely go on to triangles.
bool SdlRenderBackend::DrawRect(const render::DrawItem& item, SDL_Texture* texture) {
    // A whole picture on a rectangle (turned and flipped or not) is a plain copy, which the
    // software renderer does far faster than triangles.
    if (item.fillAmount < 1) return false;
    Vec2 bl = box_.ToWindow(item.corners[0]), tl = box_.ToWindow(item.corners[1]);
    Vec2 tr = box_.ToWindow(item.corners[2]), br = box_.ToWindow(item.corners[3]);
    Vec2 right = br - bl, up = tl - bl;
    // In a parallelogram the top edge equals the bottom edge; half a pixel of difference is
    // tolerated.
    if ((tr - tl - right).Length() > 0.5f) return false;  // not a parallelogram
    float w = right.Length(), h = up.Length();
    // The dot product over w * h is the cosine of the corner angle, so sides more than about 0.06
    // degrees off square go to triangles.
    if (w <= 0 || h <= 0 || std::abs(Vec2::Dot(right, up)) > 1e-3f * w * h) return false;
    // In window pixels y runs down: an unflipped quad has up pointing to -y of its right.
    float cross = right.x * up.y - right.y * up.x;
    // Upright, right (100, 0) and up (0, -50) give -5000. Flipped left to right, right is (-100,
    // 0), the cross is 5000 and the angle 180: a vertical flip plus a half turn, which equals the
    // horizontal flip.
    bool mirrored = cross > 0;
    double angle = std::atan2(right.y, right.x) * 180.0 / 3.14159265358979;
    Vec2 centre = (bl + tr) / 2;
    // The rectangle as it lies before turning; SDL then rotates it around its centre, clockwise on
    // screen, which matches an angle measured with y running down.
    SDL_FRect dst{centre.x - w / 2, centre.y - h / 2, w, h};
    const SDL_Color c = ToSdl(item.color);
    if (!texture) {
        // A filled rectangle can't be turned by SDL, so a rotated plain quad is left to the
        // triangles.
        if (std::abs(angle) > 0.01) return false;
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(renderer_, &dst);
        return true;
    }
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, angle, nullptr, mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
    return true;
}

void SdlRenderBackend::DrawQuad(const render::DrawItem& item) {
    SDL_Texture* texture = TextureOf(item.sprite);
    if (DrawRect(item, texture)) return;
    std::vector<Vec2> tris = FillTriangles(item);
    if (tris.empty()) return;
    // The vertices carry the tint here, so the modulation left on the shared texture by an earlier
    // copy is set back to neutral.
    if (texture) {
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
    const SDL_Color color = ToSdl(item.color);
    std::vector<SDL_Vertex> vertices;
    vertices.reserve(tris.size());
    // Each point is a position inside the quad, which Place maps onto the item's corners before
    // the letterbox is applied.
    for (Vec2 st : tris) {
        Vec2 p = box_.ToWindow(Place(item.corners, st));
        // Texture rows run top to bottom; the quad's t runs bottom to top.
        vertices.push_back({{p.x, p.y}, color, {st.x, 1 - st.y}});
    }
    SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()), nullptr, 0);
}

void SdlRenderBackend::DrawText(const render::DrawItem& item) {
    if (!fonts_->available()) return;
    const float scale = box_.scale;
    const ui::Rect r = item.bounds();
    const Vec2 topLeft = box_.ToWindow({r.xMin(), r.yMax()});
    ui::TextStyle style;
    // Layout runs in output pixels, not engine units, so letters are made at their final size
    // instead of being stretched: size 24 at scale 1.5 is laid out as 36.
    style.fontSize = item.fontSize * scale;
    style.bold = item.bold;
    style.color = item.color;
    style.alignment = item.alignment;
    style.fitOneLine = item.fitOneLine;
    style.bestFit = item.bestFit;
    style.markupScale = scale;
    const ui::TextLayout layout = ui::LayOutText(item.runs, style, {r.width * scale, r.height * scale}, *fonts_, lookup_);
    for (const ui::LaidOutLine& line : layout.lines) {
        float x = topLeft.x + line.x;
        const float y = topLeft.y + line.top;
        for (const ui::LaidOutSegment& s : line.segments) {
            // Segments stand on the bottom of their line: one 20 high in a line of 30 starts 10
            // below the line's top.
            SDL_FRect dst{x, y + line.h - s.h, s.w, s.h};
            SDL_Color c = ToSdl(s.color);
            if (s.sprite) {
                if (SDL_Texture* tex = TextureOf(s.sprite)) {
                    // An inline picture keeps its own colours and takes only the text's alpha, so
                    // it fades along with the text.
                    SDL_SetTextureColorMod(tex, 255, 255, 255);
                    SDL_SetTextureAlphaMod(tex, c.a);
                    SDL_RenderCopyF(renderer_, tex, nullptr, &dst);
                }
            } else {
                int w = 0, h = 0;
                if (SDL_Texture* tex = fonts_->Label(s.text, s.pixels, s.bold, s.italic, w, h)) {
                    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
                    SDL_SetTextureAlphaMod(tex, c.a);
                    // The label is drawn at its texture's real size to avoid rescaling, while the
                    // pen still moves on by the width from the layout.
                    dst.w = static_cast<float>(w);
                    dst.h = static_cast<float>(h);
                    SDL_RenderCopyF(renderer_, tex, nullptr, &dst);
                }
            }
            x += s.w;
        }
    }
}

namespace {

// What a frame would show: equal prints draw the same picture.
std::size_t Fingerprint(const render::DrawList& list, const Letterbox& box) {
    std::size_t h = 0;
    // Mixing depends on order, so the same items drawn in another order give another print.
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    auto real = [&mix](float f) { mix(std::hash<float>{}(f)); };
    auto colour = [&real](const Color& c) {
        real(c.r);
        real(c.g);
        real(c.b);
        real(c.a);
    };
    colour(list.clearColor);
    real(box.scale);
    real(box.offset.x);
    real(box.offset.y);
    for (const render::DrawItem& item : list.items) {
        mix(static_cast<std::size_t>(item.kind));
        for (const Vec2& c : item.corners) {
            real(c.x);
            real(c.y);
        }
        colour(item.color);
        // Sprites count by address, not by their pixels.
        mix(std::hash<const void*>{}(item.sprite.get()));
        real(item.fillAmount);
        // The factors keep the combinations apart for origins 0 to 3: method 2, origin 3,
        // clockwise gives 62 + 21 + 1 = 84.
        mix(static_cast<std::size_t>(item.fillMethod) * 31 + static_cast<std::size_t>(item.fillOrigin) * 7 + item.fillClockwise);
        if (item.kind != render::DrawItem::Kind::Text) continue;
        mix(std::hash<std::string>{}(item.text));
        real(item.fontSize);
        // The two flags fill the low two bits below the alignment: alignment 3, bold and not
        // fitted gives 14.
        mix(static_cast<std::size_t>(item.alignment) * 4 + item.bold * 2 + item.fitOneLine);
    }
    return h;
}

}  // namespace

// The pointer stays owned by this object; callers must handle null when no font could be used.
ui::FontMetrics* SdlRenderBackend::fontMetrics() { return fonts_->available() ? fonts_.get() : nullptr; }

void SdlRenderBackend::Present(const render::DrawList& list) {
    // A window keeps what it shows: a picture like the last one is not drawn again, which
    // leaves a still screen nearly idle where drawing is done on the CPU.
    if (show_) {
        const std::size_t print = Fingerprint(list, box_);
        if (!stale_ && print == shownPrint_) {
            // The callback runs for skipped frames too, so what follows the frame keeps going on a
            // still screen; the frame count doesn't move.
            if (afterFrame_) afterFrame_();
            return;
        }
        shownPrint_ = print;
        stale_ = false;
    }
    // The whole output goes black first, which makes the bars; the clear colour then fills only
    // the engine's screen, always opaque.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_Color clear = ToSdl(list.clearColor);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, 255);
    SDL_FRect screen{box_.offset.x, box_.offset.y, box_.logical.x * box_.scale, box_.logical.y * box_.scale};
    SDL_RenderFillRectF(renderer_, &screen);
    // Nothing may spill onto the bars.
    SDL_Rect clip{static_cast<int>(std::floor(screen.x)), static_cast<int>(std::floor(screen.y)),
                  static_cast<int>(std::ceil(screen.w)), static_cast<int>(std::ceil(screen.h))};
    SDL_RenderSetClipRect(renderer_, &clip);
    bool masked = false;
    for (const render::DrawItem& item : list.items) {
        // Items inside a mask (a scroll view's viewport) are cut to it.
        if (item.clip) {
            // Engine y runs up and window y runs down, so the top left corner comes from yMax.
            const Vec2 tl = box_.ToWindow({item.clip->xMin(), item.clip->yMax()});
            const Vec2 br = box_.ToWindow({item.clip->xMax(), item.clip->yMin()});
            SDL_Rect cut{static_cast<int>(std::floor(tl.x)), static_cast<int>(std::floor(tl.y)),
                         static_cast<int>(std::ceil(br.x - tl.x)), static_cast<int>(std::ceil(br.y - tl.y))};
            SDL_Rect both{};
            // A mask wholly off the screen hides its item. The renderer's clip hasn't been touched
            // yet, so the masked flag is still right.
            if (!SDL_IntersectRect(&cut, &clip, &both)) continue;
            SDL_RenderSetClipRect(renderer_, &both);
            masked = true;
        } else if (masked) {
            SDL_RenderSetClipRect(renderer_, &clip);
            masked = false;
        }
        if (item.kind == render::DrawItem::Kind::Text) DrawText(item);
        else DrawQuad(item);
    }
    // Lifted so the clip doesn't carry over to whatever is drawn next, such as the next frame's
    // background.
    SDL_RenderSetClipRect(renderer_, nullptr);
    fonts_->EndFrame();
    // Only drawn frames count, so a dropped sprite's texture may stay through up to 120 of them.
    if (++frames_ % 120 == 0) Sweep();
    // Without presenting, the drawn picture stays on the target, where SavePng can read it.
    if (show_) SDL_RenderPresent(renderer_);
    if (afterFrame_) afterFrame_();
}

bool SdlRenderBackend::SavePng(const std::string& path, std::string& error) const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
        error = std::string("no picture to save: ") + SDL_GetError();
        return false;
    }
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!shot) {
        error = SDL_GetError();
        return false;
    }
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0;
    if (!ok) error = std::string("reading the frame failed: ") + SDL_GetError();
    std::string ext = std::filesystem::path(path).extension().string();
    // Lower case makes .JPG count as JPEG; taking unsigned char matters because tolower is
    // undefined for negative values.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    const bool jpeg = ext == ".jpg" || ext == ".jpeg";
    // A failed read writes no file and keeps its own error text. From here both outcomes go on to
    // the line that frees the surface.
    if (ok && (jpeg ? IMG_SaveJPG(shot, path.c_str(), 90) : IMG_SavePNG(shot, path.c_str())) != 0) {
        error = "cannot write " + path + ": " + IMG_GetError();
        ok = false;
    }
    SDL_FreeSurface(shot);
    return ok;
}

}  // namespace engine::sdl
