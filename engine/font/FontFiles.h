#pragma once
// The DejaVu fonts by pixel size and style, opened with SDL_ttf (no window needed), and the
// sizes of text in them. DejaVu covers Vietnamese diacritics. The folder is FINSHOT_FONT_DIR
// when set, else the system's.
#include "engine/ui/TextLayout.h"

#include <map>
#include <string>
#include <tuple>

typedef struct _TTF_Font TTF_Font;

namespace engine::font {

class FontFiles : public ui::FontMetrics {
public:
    FontFiles();
    ~FontFiles() override;
    FontFiles(const FontFiles&) = delete;
    FontFiles& operator=(const FontFiles&) = delete;

    // False (after one log line) when no font file could be opened.
    bool available();
    TTF_Font* Font(int pixels, bool bold, bool italic);
    Vec2 Measure(std::string_view text, int pixels, bool bold, bool italic) override;

    static int Clamp(int pixels);

private:
    std::string PathFor(bool bold, bool italic) const;

    bool ttfReady_ = false;
    bool warned_ = false;
    std::map<std::tuple<int, bool, bool>, TTF_Font*> fonts_;
};

}  // namespace engine::font
