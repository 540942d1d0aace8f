/*
 * Copies the identity in the login button's stored reply into Session when OnLoginSuccess fires.
 * The listening_ flag pairs one Add with one Remove, so enabling twice does not subscribe twice.
 */
#include "client/account/SaveLoginSessionOnLoginSuccess.h"

#include "client/core/FinshotEvents.h"
#include "client/core/Game.h"
#include "client/core/Session.h"

namespace finshot {

void SaveLoginSessionOnLoginSuccess::OnEnable() {
    if (!Game::Events || listening_) return;
    handler_ = Game::Events->OnLoginSuccess.Add(
        engine::Event<>::HandlerType::Bind<&SaveLoginSessionOnLoginSuccess::OnLoginSuccess>(this));
    listening_ = true;
}

void SaveLoginSessionOnLoginSuccess::OnDisable() {
    if (!listening_) return;
    if (Game::Events) Game::Events->OnLoginSuccess.Remove(handler_);
    listening_ = false;
}

void SaveLoginSessionOnLoginSuccess::OnLoginSuccess() {
    auto* button = BaseComp();
    // The quick sign-in raises the same event without filling ServerResponse, so an empty reply is
    // a normal case here.
    if (!button || !button->ServerResponse) return;
    const auto& reply = *button->ServerResponse;
    Session::UserName = reply.GetUtfString("username");
    Session::DisplayName = reply.GetUtfString("displayname");
    Session::AccessToken = reply.GetUtfString("access_token");
}

}  // namespace finshot
