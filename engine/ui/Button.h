#pragma once
// A pressable control: onClick runs when the pointer is released over the button it pressed.
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Button : public Selectable, public input::IPointerClickHandler {
public:
    Event<> onClick;
    // Shows a picture instead of a caption (a close cross, an emoji): the layout check does
    // not ask it for a text.
    bool iconOnly = false;

    // Runs onClick as if the player pressed the button; does nothing (false) while the button
    // is not interactable or not active.
    bool Click();

    void OnPointerClick(input::PointerEventData& data) override;
};

}  // namespace engine::ui
