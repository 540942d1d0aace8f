#pragma once
// Presses a button from a binding: its click handlers run as if the player had pressed it.
#include "client/core/ExtensionBehaviour.h"
#include "engine/ui/Button.h"

namespace finshot {

class ButtonFunctions : public ExtensionBehaviour<engine::ui::Button> {
public:
    void Click() {
        if (auto* button = BaseComp()) button->onClick.Invoke();
    }
};

}  // namespace finshot
