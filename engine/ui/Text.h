#pragma once
// A text label. With richText on, the text may carry markup such as <sprite name="x">,
// <color=#ff0000>, <b>, <i> and <size=30> (see RichText.h).
#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"

#include <string>

namespace engine::ui {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

class Text : public Graphic {
public:
    // Labels let the pointer through unless asked otherwise: floating scores must not eat taps.
    Text() { raycastTarget = false; }

    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }

    int fontSize = 24;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    bool richText = true;
    // One line that never wraps: a text wider than the label is drawn smaller until it fits
    // (captions of buttons, whose words must not break or touch the edges).
    bool fitOneLine = false;
    // A wrapping text taller than the label is drawn smaller, down to the same floor as a
    // one-line fit, until its lines fit (a message of any length in a box of fixed size).
    bool bestFit = false;

private:
    std::string text_;
};

}  // namespace engine::ui
