/*
 * Adds a user-name check to the ValidatedInputField on the same object and takes it out again when
 * disabled. When the field runs the check, the name is posted, and the later reply is reported
 * through the field's pass or fail event, which also moves its server verdict.
 */
#include "client/account/ValidIfUsernameAvailableOnServer.h"

#include "client/account/UserManagerOperations.h"

#include <algorithm>

namespace finshot {

void ValidIfUsernameAvailableOnServer::Register() {
    InputFieldComp = GetComponent<ValidatedInputField>();
    if (!InputFieldComp) return;
    InputFieldComp->ServerValidationPromise.push_back(
        {this, [this](engine::ui::InputField& field) { return CheckWithServer(field); }});
    registered_ = true;
}

void ValidIfUsernameAvailableOnServer::OnEnable() { Register(); }

void ValidIfUsernameAvailableOnServer::Start() {
    // OnEnable may already have registered; the flag keeps the same check from being added twice,
    // which would post each name twice.
    if (!registered_) Register();
}

void ValidIfUsernameAvailableOnServer::OnDisable() {
    registered_ = false;
    if (!InputFieldComp) return;
    auto& checks = InputFieldComp->ServerValidationPromise;
    // Matching on the owner leaves checks added by other components in place.
    checks.erase(std::remove_if(checks.begin(), checks.end(),
                                [this](const ValidatedInputField::ServerCheck& c) { return c.owner == this; }),
                 checks.end());
}

Network::WebPromise* ValidIfUsernameAvailableOnServer::CheckWithServer(engine::ui::InputField& field) {
    auto* promise = Network::PostToServer("Login", {{"method", "checkusername"}, {"username", field.text()}});
    engine::Ref<ValidIfUsernameAvailableOnServer> self(this);
    promise->Then([self](const ResponseBody& body) {
        // Either the component or its field may be gone by the time the reply arrives.
        if (!self || !self->InputFieldComp) return;
        auto reply = UserManager::ParseReply(body);
        if (!reply) return;
        auto& target = *self->InputFieldComp;
        // Zero is the refusal here; any other message_code passes the name.
        if (reply->GetInt("message_code") != 0) {
            target.OnServerValidationPass.Invoke();
        } else {
            // Set before the event, so a listener that reads the field's message finds the new
            // text.
            target.ValidationFailureMessage = self->FailureMessage;
            target.OnServerValidationFail.Invoke(self->FailureMessage);
        }
    });
    return promise;
}

}  // namespace finshot
