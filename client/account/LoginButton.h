#pragma once
// Password sign-in, bound to the sign-in button's click.
#include "client/account/ValidatedInputField.h"
#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "platform/typed/Object.h"

#include <optional>
#include <string>

namespace finshot {

class LoginButton : public engine::Component {
public:
    engine::Ref<ValidatedInputField> UsernameField;
    engine::Ref<ValidatedInputField> PasswordField;
    std::string FailureMessage;  // shown when the server refuses the password
    std::optional<platform::typed::Object> ServerResponse;  // last sign-in reply

    void Awake() override;
    void RemapReferences(const engine::CloneMap& map) override;

    void OnClick();
    // The refusal of a sign-in the server delays after wrong passwords.
    static std::string WaitMessage(int seconds);
};

}  // namespace finshot
