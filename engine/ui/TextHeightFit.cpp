/*
 * Measures a label's wrapped text and sets the object's height to match. LateUpdate compares the
 * current inputs with those of the last successful fit and calls Fit when one differs. Fit lays
 * the text out in screen pixels, converts the height back to local units and resizes the rectangle
 * at its present width.
 */
#include "engine/ui/TextHeightFit.h"

#include "engine/app/App.h"
#include "engine/object/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"

#include <cmath>

namespace engine::ui {

namespace {

// Fit divides by this, so a collapsed transform gives 1, and a flipped one counts by its
// magnitude.
float DrawnScale(const Transform& t) {
    const float y = std::fabs(t.lossyScale().y);
    return y > 1e-6f ? y : 1;
}

}  // namespace

void TextHeightFit::LateUpdate() {
    auto* text = GetComponent<Text>();
    auto* rect = GetComponent<RectTransform>();
    if (!text || !rect) return;
    const Rect r = rect->rect();
    const float scale = DrawnScale(transform());
    if (r.width == fittedWidth_ && r.height == fittedHeight_ && scale == fittedScale_ && text->fontSize == fittedFontSize_ &&
        text->bold == fittedBold_ && text->richText == fittedRich_ && text->text() == fittedText_)
        return;
    // A failed fit records nothing, so the next frame tries again.
    if (!Fit()) return;
    fittedText_ = text->text();
    fittedWidth_ = r.width;
    // Read again because Fit may have changed it; the height in r would look like a change next
    // frame.
    fittedHeight_ = rect->rect().height;
    fittedScale_ = scale;
    fittedFontSize_ = text->fontSize;
    fittedBold_ = text->bold;
    fittedRich_ = text->richText;
}

bool TextHeightFit::Fit(FontMetrics* metrics) {
    auto* text = GetComponent<Text>();
    auto* rect = GetComponent<RectTransform>();
    if (!text || !rect) return false;
    App* app = App::CurrentOrNull();
    if (!metrics && app)
        if (render::Renderer* renderer = render::Renderer::Find(*app)) metrics = renderer->backend().fontMetrics();
    if (!metrics) return false;
    std::vector<TextRun> runs;
    if (text->richText) {
        runs = ParseRichText(text->text());
    } else {
        runs.emplace_back();
        runs.back().text = text->text();
    }
    // Laid out as the renderer will: in screen pixels, so rounded font sizes wrap alike.
    const float scale = DrawnScale(transform());
    TextStyle style;
    style.fontSize = static_cast<float>(text->fontSize) * scale;
    style.bold = text->bold;
    style.alignment = text->alignment;
    SpriteLookup sprites;
    if (app)
        sprites = [app](const std::string& name) { return app->resources().HasSprite(name) ? app->resources().LoadSprite(name) : nullptr; };
    const float width = rect->rect().width;
    // Just the total height is used, so the alignment inside this very tall box has no effect.
    const TextLayout layout = LayOutText(runs, style, {width * scale, 1e7f}, *metrics, sprites);
    // At scale 2 a layout 101 pixels high is 50.5 units, rounded up to 51, and the default padding
    // makes it 59.
    const float height = std::ceil(layout.height / scale) + padding;
    if (std::fabs(rect->rect().height - height) > 0.5f) rect->SetSize({width, height});
    return true;
}

}  // namespace engine::ui
