/*
 * Posts a sign-in that carries no name or password of its own. A message_code of 1 stores the
 * account, starts the SFSManager login and then raises OnLoginSuccess; other parsed replies raise
 * OnLoginFail with the server's message.
 */
#include "client/account/QuickLoginButton.h"

#include "client/account/UserManagerOperations.h"
#include "client/core/FinshotEvents.h"
#include "client/core/Game.h"
#include "client/core/Texts.h"
#include "client/net/NetworkHttp.h"
#include "client/net/SFSManager.h"

namespace finshot {

void QuickLoginButton::Awake() { UserManager::ConnectProfileLinks(); }

void QuickLoginButton::OnClick() {
    // Handlers outlive the button (a scene may change meanwhile); they touch only globals.
    Network::PostToServer("Login", {{"method", "quicklogin"}})->Then([](const ResponseBody& body) {
        // A reply that does not parse ends here, and neither event is raised.
        auto reply = UserManager::ParseReply(body);
        if (!reply) return;
        if (reply->GetInt("message_code") == 1) {
            UserManager::SetInfo(*reply);
            if (SFSManager::instance) SFSManager::instance->Login();
            if (Game::Events) Game::Events->OnLoginSuccess.Invoke();
        } else if (Game::Events) {
            Game::Events->OnLoginFail.Invoke(texts::FromServer(reply->GetUtfString("message")));
        }
    });
}

}  // namespace finshot
