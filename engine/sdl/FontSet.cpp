/*
 * Turns strings into white SDL textures and keeps them from frame to frame by marking and
 * sweeping. Label marks an entry as used when it returns it; EndFrame destroys the unmarked ones
 * and clears the marks for the next round.
 */
#include "engine/sdl/FontSet.h"

#include <SDL.h>
#include <SDL_ttf.h>

namespace engine::sdl {

FontSet::~FontSet() {
    for (auto& [key, label] : labels_) SDL_DestroyTexture(label.texture);
}

SDL_Texture* FontSet::Label(const std::string& text, int pixels, bool bold, bool italic, int& w, int& h) {
    w = h = 0;
    if (text.empty()) return nullptr;
    // Keyed on the clamped size, so requests that Clamp brings to the same size share one texture.
    auto key = std::make_tuple(text, Clamp(pixels), bold, italic);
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
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    labels_[key] = label;
    w = label.w;
    h = label.h;
    return texture;
}

// A returned texture stays valid until an EndFrame that follows a round with no Label call for it.
void FontSet::EndFrame() {
    for (auto it = labels_.begin(); it != labels_.end();) {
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
