#pragma once
// DejaVu fonts by pixel size and style, and rendered labels cached by text. DejaVu covers
// Vietnamese diacritics. The folder is FINSHOT_FONT_DIR when set, else the system's.
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine::sdl {

class FontSet {
public:
    explicit FontSet(SDL_Renderer* renderer);
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    // False (after one log line) when no font file could be opened.
    bool available();
    TTF_Font* Font(int pixels, bool bold, bool italic);
    // Width and height in pixels of text in that font.
    std::pair<int, int> Measure(const std::string& text, int pixels, bool bold, bool italic);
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
    std::string PathFor(bool bold, bool italic) const;

    SDL_Renderer* renderer_;
    bool ttfReady_ = false;
    bool warned_ = false;
    std::map<std::tuple<int, bool, bool>, TTF_Font*> fonts_;
    std::map<std::tuple<std::string, int, bool, bool>, Label_> labels_;
};

}  // namespace engine::sdl
