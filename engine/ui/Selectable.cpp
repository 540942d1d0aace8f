/*
 * Works out whether a control accepts a press and which tint it shows.
 */
#include "engine/ui/Selectable.h"

#include "engine/object/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine::ui {

bool Selectable::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    // Starts at the control's own object, so a group there counts too.
    for (const GameObject* g = &gameObject(); g; g = g->parent())
        for (auto* group : g->GetComponents<CanvasGroup>())
            if (group->enabled() && !group->interactable) return false;
    return true;
}

Color Selectable::tint() const {
    // Tested before pressed_, so a control locked while held shows the disabled tint.
    if (!IsInteractable()) return disabledTint;
    if (pressed_) return pressedTint;
    return Color::White();
}

void Selectable::OnPointerDown(input::PointerEventData&) {
    if (IsInteractable()) pressed_ = true;
}

void Selectable::OnPointerUp(input::PointerEventData&) { pressed_ = false; }

}  // namespace engine::ui
