#pragma once
// A value between min and max, shown as a bar.
#include "engine/core/Event.h"
#include "engine/object/Component.h"

#include <algorithm>

namespace engine::ui {

class Slider : public Component {
public:
    float minValue = 0;
    float maxValue = 1;
    bool interactable = true;
    Event<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v) {
        v = std::clamp(v, minValue, maxValue);
        if (v == value_) return;
        value_ = v;
        onValueChanged.Invoke(v);
    }
    float normalizedValue() const { return maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0; }

private:
    float value_ = 0;
};

}  // namespace engine::ui
