#pragma once
// A picture on the screen, tinted, optionally partly filled (progress bars, cool-downs).
#include "engine/core/Math.h"
#include "engine/core/Sprite.h"
#include "engine/object/Component.h"

namespace engine::ui {

class Image : public Component {
public:
    SpritePtr sprite;
    Color color = Color::White();
    float fillAmount = 1.0f;  // 0..1
    bool preserveAspect = false;
    bool raycastTarget = true;

    void SetFillAmount(float v) { fillAmount = Clamp01(v); }
};

}  // namespace engine::ui
