#pragma once
// Server check of a new user name: asks the API whether the name is free and reports the
// answer through the field's server events. A failed request reports nothing.
#include "client/account/ValidatedInputField.h"
#include "client/net/NetworkHttp.h"
#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "engine/ui/InputField.h"

#include <string>

namespace finshot {

class ValidIfUsernameAvailableOnServer : public engine::Component {
public:
    engine::Ref<ValidatedInputField> InputFieldComp;  // found when enabled
    std::string FailureMessage;                       // set on the screen

    void OnEnable() override;
    // Placed before its field on the object, it finds the field only now.
    void Start() override;
    void OnDisable() override;

    Network::WebPromise* CheckWithServer(engine::ui::InputField& field);

private:
    void Register();
    bool registered_ = false;
};

}  // namespace finshot
