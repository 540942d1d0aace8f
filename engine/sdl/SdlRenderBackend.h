#pragma once
// Draws the engine's draw list with an SDL renderer: the window's, or a software renderer on
// a picture in memory (no display needed). The engine's screen stays at its logical size;
// the picture is letterboxed into the output. Shapes go through SDL geometry (tint, alpha,
// fill amount), texts through SDL_ttf with the DejaVu fonts.
#include "engine/render/RenderBackend.h"
#include "engine/sdl/Letterbox.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine::sdl {

class FontSet;

class SdlRenderBackend : public render::RenderBackend {
public:
    // The renderer stays the caller's. logical is the engine's screen size.
    SdlRenderBackend(SDL_Renderer* renderer, Vec2 logical);
    ~SdlRenderBackend() override;
    SdlRenderBackend(const SdlRenderBackend&) = delete;
    SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

    void Present(const render::DrawList& list) override;
    ui::FontMetrics* fontMetrics() override;

    // Output pixels (the window's drawable size); the letterbox follows.
    void SetOutputSize(Vec2 pixels);
    const Letterbox& letterbox() const { return box_; }
    // Shows each frame on the window; an off-screen picture keeps it for a screenshot.
    void SetShowFrames(bool show) { show_ = show; }
    // Pictures for inline <sprite name="x"> markup; by default the app's resources.
    void SetSpriteLookup(std::function<SpritePtr(const std::string&)> lookup) { lookup_ = std::move(lookup); }
    // Called after each frame is drawn (the audio back end follows the frame this way).
    void SetAfterFrame(std::function<void()> fn) { afterFrame_ = std::move(fn); }

    std::uint64_t framesPresented() const { return frames_; }
    // The window lost what it showed (uncovered, resized): the next frame is drawn whole.
    void Invalidate() { stale_ = true; }
    SDL_Renderer* renderer() const { return renderer_; }

    // The frame on the output as a picture file: JPEG for a name ending in .jpg or .jpeg, PNG
    // otherwise; false with the reason when that fails.
    bool SavePng(const std::string& path, std::string& error) const;

private:
    struct CachedTexture {
        std::weak_ptr<const Sprite> sprite;
        SDL_Texture* texture = nullptr;
    };
    SDL_Texture* TextureOf(const SpritePtr& sprite);
    void DrawQuad(const render::DrawItem& item);
    bool DrawRect(const render::DrawItem& item, SDL_Texture* texture);
    void DrawText(const render::DrawItem& item);
    void Sweep();

    SDL_Renderer* renderer_;
    Letterbox box_;
    bool show_ = true;
    std::map<const Sprite*, CachedTexture> textures_;
    std::unique_ptr<FontSet> fonts_;
    std::function<SpritePtr(const std::string&)> lookup_;
    std::function<void()> afterFrame_;
    std::uint64_t frames_ = 0;
    std::size_t shownPrint_ = 0;  // what the window shows
    bool stale_ = true;
};

}  // namespace engine::sdl
