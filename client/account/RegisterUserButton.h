#pragma once
// Registration, bound to the register button's click. It does not sign the player in; the
// screen decides what follows through the two events.
#include "client/account/ValidatedInputField.h"
#include "client/core/StringEvent.h"
#include "engine/core/Event.h"
#include "engine/object/Component.h"
#include "engine/object/Object.h"

namespace finshot {

class RegisterUserButton : public engine::Component {
public:
    engine::Ref<ValidatedInputField> UsernameField;
    engine::Ref<ValidatedInputField> PasswordField;
    engine::Ref<ValidatedInputField> RetypedPasswordField;
    engine::Event<> OnRegistrationSuccess;
    StringEvent OnRegistrationFail;  // the failure text

    void Awake() override;
    void RemapReferences(const engine::CloneMap& map) override;

    void OnClick();
};

}  // namespace finshot
