#pragma once
// When it first becomes active: the field shows the text stored under KeyToLoad, if any.
#include "client/core/ExtensionBehaviour.h"
#include "engine/ui/InputField.h"

#include <string>

namespace finshot {

class LoadContentFromStoredSettingsOnStart : public ExtensionBehaviour<engine::ui::InputField> {
public:
    std::string KeyToLoad;  // set on the screen

    void Start() override;
};

}  // namespace finshot
