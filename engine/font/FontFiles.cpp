/*
 * Opens the DejaVu faces through SDL_ttf on first request and keeps each handle by size and style
 * until destruction. Measure and available both go through Font, so they share its cache and its
 * single warning. Where no font opens, Font gives null and Measure gives zero.
 */
#include "engine/font/FontFiles.h"

#include "platform/log/Log.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace engine::font {

namespace {
constexpr int kMinPixels = 4;
constexpr int kMaxPixels = 256;
}  // namespace

FontFiles::FontFiles() {
    // TTF_Init counts, so each set of fonts (a window's, the layout check's) holds its own.
    if (TTF_Init() != 0) {
        finshot::log::Warn("text drawing unavailable: {}", TTF_GetError());
        return;
    }
    ttfReady_ = true;
}

FontFiles::~FontFiles() {
    // Fonts have to be closed before TTF_Quit; null entries are remembered failures.
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
    if (ttfReady_) TTF_Quit();
}

int FontFiles::Clamp(int pixels) { return std::clamp(pixels, kMinPixels, kMaxPixels); }

std::string FontFiles::PathFor(bool bold, bool italic) const {
    std::filesystem::path dir = "/usr/share/fonts/truetype/dejavu";
    if (const char* env = std::getenv("FINSHOT_FONT_DIR"); env && *env) dir = env;
    const char* file = bold ? (italic ? "DejaVuSans-BoldOblique.ttf" : "DejaVuSans-Bold.ttf")
                            : (italic ? "DejaVuSans-Oblique.ttf" : "DejaVuSans.ttf");
    return (dir / file).string();
}

bool FontFiles::available() { return Font(16, false, false) != nullptr; }

TTF_Font* FontFiles::Font(int pixels, bool bold, bool italic) {
    if (!ttfReady_) return nullptr;
    // Clamped before the key is built, so sizes 300 and 256 share one entry.
    pixels = Clamp(pixels);
    auto key = std::make_tuple(pixels, bold, italic);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(PathFor(bold, italic).c_str(), pixels);
    // A styled face that cannot be opened is replaced by the regular one, opened as a separate
    // handle for this key, so the destructor closes each handle once.
    if (!font && (bold || italic)) font = TTF_OpenFont(PathFor(false, false).c_str(), pixels);
    if (!font && !warned_) {
        warned_ = true;
        finshot::log::Warn("no font at {} ({}); texts are not drawn. Install fonts-dejavu-core or set FINSHOT_FONT_DIR",
                           PathFor(false, false), TTF_GetError());
    }
    // Null is stored too, so a failed size and style is not tried again.
    fonts_[key] = font;
    return font;
}

Vec2 FontFiles::Measure(std::string_view text, int pixels, bool bold, bool italic) {
    TTF_Font* font = Font(pixels, bold, italic);
    int w = 0, h = 0;
    if (font) {
        // Empty text keeps the height of a line, with no width.
        if (text.empty()) h = TTF_FontHeight(font);
        else TTF_SizeUTF8(font, std::string(text).c_str(), &w, &h);
    }
    return {static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace engine::font
