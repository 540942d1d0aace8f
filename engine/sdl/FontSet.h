#pragma once
// Rendered labels in the DejaVu fonts (FontFiles), cached by text.
#include "engine/font/FontFiles.h"

#include <map>
#include <string>
#include <tuple>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine::sdl {

class FontSet : public font::FontFiles {
public:
    explicit FontSet(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~FontSet() override;

    // White text on a transparent texture (tinted when drawn); owned by the cache.
    SDL_Texture* Label(const std::string& text, int pixels, bool bold, bool italic, int& w, int& h);
    // Drops labels not used since the last call, so changing numbers do not pile up.
    void EndFrame();

private:
    struct Label_ {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        bool used = true;
    };

    SDL_Renderer* renderer_;
    std::map<std::tuple<std::string, int, bool, bool>, Label_> labels_;
};

}  // namespace engine::sdl
