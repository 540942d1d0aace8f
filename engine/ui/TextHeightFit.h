#pragma once
// Keeps its object as tall as its wrapping text's lines at the object's width, so a text of
// any length can hang in a ScrollView's content and scroll (a mail's body). Measured with the
// fonts the back end draws with, at the scale it draws at; a back end without fonts (headless
// tests) leaves the height alone.
#include "engine/object/Component.h"

#include <string>

namespace engine::ui {

class FontMetrics;

class TextHeightFit : public Component {
public:
    float padding = 8;  // below the last line

    void LateUpdate() override;
    // Sets the height now with these metrics (the back end's when null); false without any.
    bool Fit(FontMetrics* metrics = nullptr);

private:
    // What the last height was laid out for: a frame that changes none of it (nor the height
    // set) lays out nothing.
    std::string fittedText_;
    float fittedWidth_ = -1, fittedHeight_ = -1, fittedScale_ = 0;
    int fittedFontSize_ = 0;
    bool fittedBold_ = false, fittedRich_ = false;
};

}  // namespace engine::ui
