/*
 * Runs onClick for a pointer click or a direct call, while the button is interactable.
 */
#include "engine/ui/Button.h"

namespace engine::ui {

bool Button::Click() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

void Button::OnPointerClick(input::PointerEventData&) { Click(); }

}  // namespace engine::ui
