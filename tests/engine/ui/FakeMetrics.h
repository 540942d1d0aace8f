#pragma once
// Text sizes without a font file: every character is half its pixel size wide, a line 1.2
// times its size high. Enough to tell a text that fits from one that does not.
#include "engine/ui/TextLayout.h"
#include "engine/ui/Utf8.h"

namespace uitest {

struct FakeMetrics : engine::ui::FontMetrics {
    engine::Vec2 Measure(std::string_view text, int pixels, bool, bool) override {
        return {0.5f * static_cast<float>(pixels) * static_cast<float>(engine::ui::utf8::Length(text)), 1.2f * static_cast<float>(pixels)};
    }
};

}  // namespace uitest
