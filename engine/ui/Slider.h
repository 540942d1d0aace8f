#pragma once
// A value between min and max, shown as a bar. Pressing or dragging along the slider's
// rectangle (left = min, right = max) sets the value; fillRect and handleRect, when given,
// follow the value.
#include "engine/core/Event.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

#include <algorithm>

namespace engine::ui {

class Slider : public Selectable, public input::IDragHandler {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Event<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v) {
        v = Constrain(v);
        if (v == value_) return;
        SetValueWithoutNotify(v);
        onValueChanged.Invoke(value_);
    }
    void SetValueWithoutNotify(float v);
    float normalizedValue() const { return maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0; }
    void SetNormalizedValue(float t) { SetValue(Lerp(minValue, maxValue, Clamp01(t))); }

    void OnPointerDown(input::PointerEventData& data) override;
    void OnDrag(input::PointerEventData& data) override;
    void OnEnable() override { UpdateVisuals(); }
    void RemapReferences(const CloneMap& map) override {
        map.Remap(fillRect);
        map.Remap(handleRect);
    }

private:
    float Constrain(float v) const;
    void SetFromPointer(const input::PointerEventData& data);
    void UpdateVisuals();
    float value_ = 0;
};

}  // namespace engine::ui
