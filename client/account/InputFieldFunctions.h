#pragma once
// Small field operations for screen bindings: remember the text, copy it to another field.
#include "client/core/ExtensionBehaviour.h"
#include "engine/ui/InputField.h"

#include <string>

namespace finshot {

class InputFieldFunctions : public ExtensionBehaviour<engine::ui::InputField> {
public:
    // Stores the text under `key` and saves the stored settings. A password field is never
    // written to disk: it is refused with a log line.
    void SaveContentToStoredSettings(const std::string& key);
    void CopyContentToInputField(engine::ui::InputField* targetField);
};

}  // namespace finshot
