/*
 * Runs a field's checks when editing ends and keeps the two verdicts in step with the events. A
 * player's edit and Validate() both enter through the base field's onEndEdit and reach OnEndEdit.
 * Server checks start only after the active client checks pass and HasServerValidation is set. The
 * flags are changed by listeners on the four events, so a server check moves the verdict just by
 * invoking one.
 */
#include "client/account/ValidatedInputField.h"

#include "client/account/ClientsideValidator.h"

namespace finshot {

std::vector<ClientsideValidator<ValidatedInputField>*> ValidatedInputField::_attachedValidators() const {
    return gameObject().GetComponents<ClientsideValidator<ValidatedInputField>>();
}

ClientsideValidator<ValidatedInputField>* ValidatedInputField::FirstFailing() {
    // Order on the object decides which message is shown: if the second and third checks would
    // both fail, the second is returned and the third is not run.
    for (auto* validator : _attachedValidators())
        if (validator->isActiveAndEnabled() && !validator->Validate(*this)) return validator;
    return nullptr;
}

void ValidatedInputField::Awake() {
    ExtensionBehaviour::Awake();
    if (auto* field = BaseComp())
        endEditHandler_ = field->onEndEdit.Add(
            engine::Event<std::string>::HandlerType::Bind<&ValidatedInputField::OnEndEdit>(this));
    OnClientValidationPass.Add([this] { _isValidOnClient = true; });
    OnClientValidationFail.Add([this](const std::string&) { _isValidOnClient = false; });
    OnServerValidationPass.Add([this] { _isValidOnServer = true; });
    OnServerValidationFail.Add([this](const std::string&) { _isValidOnServer = false; });
}

void ValidatedInputField::Start() {
    // The starting verdict is quiet: no event, no message.
    _isValidOnClient = FirstFailing() == nullptr;
}

void ValidatedInputField::OnDestroy() {
    // The field holds a handler bound to this object, which must go before the object does.
    if (auto* field = BaseComp()) field->onEndEdit.Remove(endEditHandler_);
}

void ValidatedInputField::OnEndEdit(std::string /*text*/) {
    if (auto* failing = FirstFailing()) {
        ValidationFailureMessage = failing->FailureMessage();
        OnClientValidationFail.Invoke(ValidationFailureMessage);
        return;
    }
    // Raised before the server checks start, so the client verdict is already true when they run.
    OnClientValidationPass.Invoke();
    if (!HasServerValidation) return;
    auto* field = BaseComp();
    if (!field) return;
    // A check may remove itself while running; walk a copy.
    const auto checks = ServerValidationPromise;
    for (const auto& check : checks)
        if (check.check) check.check(*field);
}

void ValidatedInputField::Validate() {
    if (auto* field = BaseComp()) field->onEndEdit.Invoke(field->text());
}

// Overwrites both flags without raising an event. The next end of edit sets the client flag again,
// and IsValidOnServer() ignores the other one while HasServerValidation is off.
void ValidatedInputField::SetValidationState(bool newState) {
    _isValidOnClient = newState;
    _isValidOnServer = newState;
}

}  // namespace finshot
