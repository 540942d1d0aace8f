/*
 * Works out the canvas's scale from the screen and reference sizes. Drive applies it to the root
 * rect, centred on the screen, and then refreshes the children's layout, so the root must be set
 * first.
 */
#include "engine/ui/Canvas.h"

#include "engine/object/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace engine::ui {

float Canvas::ScaleFactorFor(Vec2 screen) const {
    if (screen.x <= 0 || screen.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    // Blending logarithms lets opposite ratios cancel: twice the width and half the height give 1
    // and -1, which blend at 0.5 to 0, a scale of 1.
    float w = std::log2(screen.x / referenceResolution.x);
    float h = std::log2(screen.y / referenceResolution.y);
    return std::exp2(Lerp(w, h, Clamp01(matchWidthOrHeight)));
}

float Canvas::scaleFactor() const { return ScaleFactorFor(render::Screen::size()); }

Vec2 Canvas::size() const { return render::Screen::size() / scaleFactor(); }

void Canvas::Awake() { Drive(render::Screen::size()); }

RectTransform& Canvas::rectTransform() {
    if (auto* rt = GetComponent<RectTransform>()) return *rt;
    return *gameObject().AddComponent<RectTransform>();
}

void Canvas::Drive(Vec2 screen) {
    RectTransform& rt = rectTransform();
    float f = ScaleFactorFor(screen);
    rt.anchorMin_ = rt.anchorMax_ = rt.pivot_ = Vec2{0.5f, 0.5f};
    // A 1920 by 1080 screen at factor 1.5 is 1280 by 720 units.
    rt.sizeDelta_ = screen / f;
    Transform& t = transform();
    t.SetFromWorld(Affine::Make({screen / 2, t.position().z}, 0, {f, f, 1}));
    rt.laidOut_ = true;
    rt.lastReference_ = rt.AnchorReference();
    rt.lastParent_ = gameObject().parent();
    for (std::size_t i = 0; i < gameObject().childCount(); ++i) RectTransform::RefreshTree(*gameObject().child(i));
}

}  // namespace engine::ui
