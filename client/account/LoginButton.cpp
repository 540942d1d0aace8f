/*
 * Checks both fields on the client, posts the name and password, and handles the answer in a
 * callback. A reply with the wrong-credentials code raises OnLoginFail; otherwise the account
 * details are stored, the SFSManager login starts and OnLoginSuccess is raised, in that order.
 */
#include "client/account/LoginButton.h"

#include "client/account/UserManagerOperations.h"
#include "client/core/FinshotEvents.h"
#include "client/core/Game.h"
#include "client/core/Texts.h"
#include "client/net/NetworkHttp.h"
#include "client/net/SFSManager.h"
#include "platform/log/Log.h"

namespace finshot {
namespace {

constexpr const char* kWrongCredentials = "lobby_failed_024";

}  // namespace

void LoginButton::Awake() { UserManager::ConnectProfileLinks(); }

void LoginButton::RemapReferences(const engine::CloneMap& map) {
    map.Remap(UsernameField);
    map.Remap(PasswordField);
}

std::string LoginButton::WaitMessage(int seconds) {
    // Minutes are rounded up so the player is never told to return too early: 119 gives "119
    // seconds", 120 gives 2 minutes and 121 gives (121 + 59) / 60 = 3 minutes.
    const std::string when = seconds < 120 ? Tr("{} seconds", seconds) : Tr("{} minutes", (seconds + 59) / 60);
    return Tr("Too many wrong passwords. Please wait {} before you try again.", when);
}

void LoginButton::OnClick() {
    if (!UsernameField || !PasswordField) {
        log::Warn("login button '{}' has no fields", gameObject().name());
        return;
    }
    UsernameField->Validate();
    PasswordField->Validate();
    if (!UsernameField->IsValidOnClient() || !PasswordField->IsValidOnClient()) return;

    const std::string userName = UsernameField->BaseComp() ? UsernameField->BaseComp()->text() : "";
    const std::string password = PasswordField->BaseComp() ? PasswordField->BaseComp()->text() : "";
    engine::Ref<LoginButton> self(this);
    Network::PostToServer("Login", {{"method", "login"}, {"username", userName}, {"password", password}})
        ->Then([self](const ResponseBody& body) {
            auto reply = UserManager::ParseReply(body);
            // The button may be gone by the time the answer arrives, and self is then empty.
            // Nothing is stored or raised in that case.
            if (!reply || !self) return;
            self->ServerResponse = *reply;
            if (reply->GetUtfString("code") == kWrongCredentials) {
                // A missing wait_seconds counts as 0, which selects the button's own
                // FailureMessage.
                const int wait = reply->HasKey("wait_seconds") ? reply->GetInt("wait_seconds") : 0;
                if (Game::Events) Game::Events->OnLoginFail.Invoke(wait > 0 ? WaitMessage(wait) : self->FailureMessage);
                return;
            }
            UserManager::SET_INFO_LOGIN_REGISTER(*reply);
            if (SFSManager::instance) SFSManager::instance->Login();
            if (Game::Events) Game::Events->OnLoginSuccess.Invoke();
        });
}

}  // namespace finshot
