#pragma once
// A picture on the screen, tinted, optionally partly filled (progress bars, cool-downs).
// Without a sprite it draws a plain rectangle of its colour.
#include "engine/core/Math.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
public:
    SpritePtr sprite;
    float fillAmount = 1.0f;  // 0..1
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 bottom, 1 top.
    // Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    void SetFillAmount(float v) { fillAmount = Clamp01(v); }
};

}  // namespace engine::ui
