#pragma once
// Fades and locks a whole UI subtree at once: its alpha multiplies every graphic below it,
// interactable false makes every control below it ignore the pointer, blocksRaycasts false
// lets the pointer through to what lies beneath.
#include "engine/object/Component.h"

namespace engine::ui {

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

}  // namespace engine::ui
