/*
 * Keeps a slider's value in range and places its fill and handle through their anchors. Presses
 * and drags become a fraction of the width.
 */
#include "engine/ui/Slider.h"

#include <cmath>

namespace engine::ui {

float Slider::Constrain(float v) const {
    // std::clamp needs low <= high, so a maxValue below minValue collapses the range to minValue.
    v = std::clamp(v, minValue, std::max(minValue, maxValue));
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Constrain(v);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    if (RectTransform* fill = fillRect.Get()) fill->SetAnchors({0, fill->anchorMin().y}, {t, fill->anchorMax().y});
    if (RectTransform* handle = handleRect.Get())
        handle->SetAnchors({t, handle->anchorMin().y}, {t, handle->anchorMax().y});
}

void Slider::SetFromPointer(const input::PointerEventData& data) {
    if (!IsInteractable()) return;
    RectTransform* rt = GetComponent<RectTransform>();
    Vec2 local;
    if (!rt || !rt->ScreenPointToLocalPoint(data.position, data.pressEventCamera.Get(), local)) return;
    Rect r = rt->rect();
    if (r.width <= 0) return;
    // With a width of 200 and xMin at -100, a local x of 50 gives 0.75.
    SetNormalizedValue((local.x - r.xMin()) / r.width);
}

void Slider::OnPointerDown(input::PointerEventData& data) {
    Selectable::OnPointerDown(data);
    SetFromPointer(data);
}

void Slider::OnDrag(input::PointerEventData& data) { SetFromPointer(data); }

}  // namespace engine::ui
