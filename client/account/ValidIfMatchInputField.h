#pragma once
// Passes when the other field holds exactly the same text, or, with
// ValidIfTextDifferentInstead, when it holds a different one.
#include "client/account/ClientsideValidator.h"
#include "client/account/ValidatedInputField.h"
#include "engine/object/Object.h"
#include "engine/ui/InputField.h"

namespace finshot {

class ValidIfMatchInputField : public ClientsideValidator<ValidatedInputField> {
public:
    engine::Ref<engine::ui::InputField> InputFieldToMatch;
    bool ValidIfTextDifferentInstead = false;

    bool Validate(ValidatedInputField& component) override;
    void RemapReferences(const engine::CloneMap& map) override { map.Remap(InputFieldToMatch); }
};

}  // namespace finshot
