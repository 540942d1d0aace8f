#pragma once
// While enabled: when editing ends, white space is cut from both ends of the text.
#include "client/core/ExtensionBehaviour.h"
#include "engine/ui/InputField.h"

#include <string>

namespace finshot {

class TrimInputFieldOnEndEdit : public ExtensionBehaviour<engine::ui::InputField> {
public:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnEndEdit(std::string text);
};

}  // namespace finshot
