#pragma once
// Base of the controls the player presses: the interactable switch (also through any
// CanvasGroup above), the pressed state, and the tint the renderer gives a pressed or
// disabled control's graphic.
#include "engine/input/PointerEvents.h"
#include "engine/object/Component.h"

namespace engine::ui {

class Selectable : public Component, public input::IPointerDownHandler, public input::IPointerUpHandler {
public:
    bool interactable = true;
    Color pressedTint{0.78f, 0.78f, 0.78f, 1};
    Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};

    // Active, enabled, its own flag on and no CanvasGroup above it locked.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_; }
    // Multiplies the colour of the graphic on this object.
    Color tint() const;

    void OnPointerDown(input::PointerEventData& data) override;
    void OnPointerUp(input::PointerEventData& data) override;
    void OnDisable() override { pressed_ = false; }

private:
    bool pressed_ = false;
};

}  // namespace engine::ui
