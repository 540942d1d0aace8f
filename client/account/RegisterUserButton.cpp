/*
 * Registers a new account from three validated fields. The click stops at the first failed client
 * or server check, then posts the name and password; the callback turns the reply code into
 * OnRegistrationSuccess or OnRegistrationFail. Success only raises the event: no account details
 * are stored and no sign-in is started here.
 */
#include "client/account/RegisterUserButton.h"

#include "client/account/UserManagerOperations.h"
#include "client/core/Texts.h"
#include "client/net/NetworkHttp.h"
#include "client/net/owners/ICatalogueStore.h"
#include "platform/log/Log.h"

namespace finshot {
namespace {

constexpr const char* kRegistered = "lobby_ok_113";

}  // namespace

void RegisterUserButton::Awake() { UserManager::ConnectProfileLinks(); }

void RegisterUserButton::RemapReferences(const engine::CloneMap& map) {
    map.Remap(UsernameField);
    map.Remap(PasswordField);
    map.Remap(RetypedPasswordField);
}

void RegisterUserButton::OnClick() {
    if (!UsernameField || !PasswordField || !RetypedPasswordField) {
        log::Warn("register button '{}' has no fields", gameObject().name());
        return;
    }
    ValidatedInputField* fields[] = {UsernameField.Get(), PasswordField.Get(), RetypedPasswordField.Get()};
    // All three are validated before any result is read, so one bad field does not keep the others
    // from being checked.
    for (auto* field : fields) field->Validate();
    for (auto* field : fields)
        if (!field->IsValidOnClient()) return;
    // Reads the last completed server check: the one just started answers later.
    for (auto* field : fields)
        if (!field->IsValidOnServer()) return;

    const std::string userName = UsernameField->BaseComp() ? UsernameField->BaseComp()->text() : "";
    const std::string password = PasswordField->BaseComp() ? PasswordField->BaseComp()->text() : "";
    engine::Ref<RegisterUserButton> self(this);
    // The password travels under "pass" here, while the sign-in request names it "password".
    Network::PostToServer("Login", {{"method", "register"}, {"username", userName}, {"pass", password}})
        ->Then([self](const ResponseBody& body) {
            auto reply = UserManager::ParseReply(body);
            // An unparsed reply, or a button destroyed meanwhile, ends the callback without an
            // event.
            if (!reply || !self) return;
            const std::string& code = reply->GetUtfString("code");
            if (code == kRegistered) {
                self->OnRegistrationSuccess.Invoke();
                return;
            }
            const auto& codes = ICatalogueStore::listResponseCode;
            auto row = codes.find(code);
            // A code without a catalogue row leaves only a debug log line; OnRegistrationFail is
            // not raised.
            if (row == codes.end()) {
                log::Debug("registration refused with unknown code '{}'", code);
                return;
            }
            auto message = row->second.find("message");
            // A row that has no "message" entry still raises the failure, with an empty text.
            self->OnRegistrationFail.Invoke(message == row->second.end() ? std::string{} : texts::FromServer(message->second));
        });
}

}  // namespace finshot
