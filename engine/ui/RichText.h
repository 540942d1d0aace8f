#pragma once
// Splits a label's markup into runs of plain text and inline sprites.
// Known tags: <sprite name="x"> (also <sprite name=x>, <sprite="x">), <color=#rrggbb[aa]> or
// <color=red> ... </color>, <b> </b>, <i> </i>, <size=N> </size>. Anything else that looks
// like a tag is kept as text, so a player's "<3" survives.
#include "engine/core/Math.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

struct TextRun {
    std::string text;     // empty for a sprite run
    std::string sprite;   // name of an inline sprite, empty for a text run
    std::optional<Color> color;
    bool bold = false;
    bool italic = false;
    int size = 0;         // 0: the label's own size
    bool operator==(const TextRun&) const = default;
};

std::vector<TextRun> ParseRichText(std::string_view markup);
// The text without its markup (inline sprites dropped).
std::string StripRichText(std::string_view markup);

}  // namespace engine::ui
