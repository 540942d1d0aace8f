#pragma once
// A text field with a validated-field component on one object, for the field tests.
#include "client/account/ValidatedInputField.h"
#include "engine/object/GameObject.h"
#include "engine/ui/InputField.h"

#include <string>

namespace finshot::test {

struct FieldRig {
    explicit FieldRig(const std::string& name, const std::string& text = "") {
        object = engine::GameObject::Create(name);
        input = object->AddComponent<engine::ui::InputField>();
        input->SetTextWithoutNotify(text);
    }
    // Adds the validated-field component after the checks and normalisers already added.
    ValidatedInputField* Validated() {
        field = object->AddComponent<ValidatedInputField>();
        return field;
    }
    // As if the player typed `text` and left the field.
    void Type(const std::string& text) {
        input->SetTextWithoutNotify(text);
        input->onEndEdit.Invoke(text);
    }

    engine::GameObject* object = nullptr;
    engine::ui::InputField* input = nullptr;
    ValidatedInputField* field = nullptr;
};

}  // namespace finshot::test
