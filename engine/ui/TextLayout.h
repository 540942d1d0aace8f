#pragma once
// How a label's text falls into lines inside its rectangle: greedy word wrap ('\n' always
// breaks), or for one-line labels a best fit that shrinks the text down to a floor and then
// cuts it with an ellipsis. The drawing back end and the layout check both use it, so what
// is judged to fit is what is drawn.
#include "engine/core/Math.h"
#include "engine/core/Sprite.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

// Sizes of text in a font, in pixels.
class FontMetrics {
public:
    virtual ~FontMetrics() = default;
    // Width and height of one line of text; for an empty text, the height of a line.
    virtual Vec2 Measure(std::string_view text, int pixels, bool bold, bool italic) = 0;
};

using SpriteLookup = std::function<SpritePtr(const std::string&)>;

struct TextStyle {
    float fontSize = 24;  // pixels
    bool bold = false;
    Color color = Color::White();
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool fitOneLine = false;
    bool bestFit = false;   // wrapping text: shrink until the lines fit the box's height
    float markupScale = 1;  // pixels per unit of a <size=N> in the markup
};

struct LaidOutSegment {
    std::string text;  // empty for an inline sprite
    SpritePtr sprite;
    int pixels = 0;
    bool bold = false, italic = false;
    Color color;
    float w = 0, h = 0;
};

struct LaidOutLine {
    std::vector<LaidOutSegment> segments;
    float w = 0, h = 0;
    int pixels = 0;       // the largest font size on the line
    float x = 0, top = 0; // offset of the line from the box's left and (downwards) its top
};

struct TextLayout {
    std::vector<LaidOutLine> lines;
    float width = 0;      // the widest line
    float height = 0;     // all lines
    float scale = 1;      // what a one-line fit shrank the text by
    bool cut = false;     // a one-line text ended in an ellipsis

    // Height the glyphs need: the last line counts its font size, not its line gap.
    float inkHeight() const { return lines.empty() ? 0 : height - lines.back().h + static_cast<float>(lines.back().pixels); }
};

// A one-line label shrinks no further than this share of its size (and never below
// kMinFitPixels), then ends in an ellipsis: smaller text is not read.
inline constexpr float kMinFitScale = 0.7f;
inline constexpr float kMinFitPixels = 12;
// A one-line label keeps its text this far inside its width.
inline constexpr float kFitRoom = 0.9f;

TextLayout LayOutText(const std::vector<TextRun>& runs, const TextStyle& style, Vec2 box, FontMetrics& metrics,
                      const SpriteLookup& sprites = {});

}  // namespace engine::ui
