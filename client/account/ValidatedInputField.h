#pragma once
// Keeps a text field's two verdicts: valid on the client (its checks on the same object, run
// when editing ends) and valid on the server (the last completed server check). The sign-in
// buttons read them before sending anything.
#include "client/core/ExtensionBehaviour.h"
#include "client/core/StringEvent.h"
#include "client/net/NetworkHttp.h"
#include "engine/core/Event.h"
#include "engine/ui/InputField.h"

#include <functional>
#include <string>
#include <vector>

namespace finshot {

template <class T>
class ClientsideValidator;

class ValidatedInputField : public ExtensionBehaviour<engine::ui::InputField> {
public:
    // One server check: starts a request about the field and returns its promise.
    struct ServerCheck {
        const void* owner = nullptr;  // who added it, so it can take it out again
        std::function<Network::WebPromise*(engine::ui::InputField&)> check;
    };

    std::string ValidationFailureMessage;
    engine::Event<> OnClientValidationPass;
    StringEvent OnClientValidationFail;
    bool HasServerValidation = false;
    engine::Event<> OnServerValidationPass;
    StringEvent OnServerValidationFail;
    std::vector<ServerCheck> ServerValidationPromise;

    bool IsValidOnClient() const { return _isValidOnClient; }
    bool IsValidOnServer() const { return !HasServerValidation || _isValidOnServer; }

    // The client-side checks on this object, in their order there.
    std::vector<ClientsideValidator<ValidatedInputField>*> _attachedValidators() const;

    // Ends the edit again with the current text: every end-of-edit listener of the field
    // runs, normalisers and validation alike.
    void Validate();
    void SetValidationState(bool newState);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnEndEdit(std::string text);
    // The first active, enabled check that fails, or nothing.
    ClientsideValidator<ValidatedInputField>* FirstFailing();

    bool _isValidOnClient = false;
    bool _isValidOnServer = true;
    engine::Event<std::string>::HandlerType endEditHandler_;
};

}  // namespace finshot
