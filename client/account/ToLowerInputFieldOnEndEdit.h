#pragma once
// While enabled: when editing ends, the text is turned to lower case.
#include "client/core/ExtensionBehaviour.h"
#include "engine/ui/InputField.h"

#include <string>

namespace finshot {

class ToLowerInputFieldOnEndEdit : public ExtensionBehaviour<engine::ui::InputField> {
public:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnEndEdit(std::string text);
};

}  // namespace finshot
