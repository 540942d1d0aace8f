/*
 * Turns sign-in and registration events into what the player sees, and switches between the two
 * forms. Subscribe attaches the handlers and OnDisable takes them off again. Two pieces of state
 * prevent double subscription: the address of the event hub in use, and a flag for the register
 * button and fields. Update keeps checking the hub, since it may appear or be replaced while the
 * screen is open.
 */
#include "client/scenes/SignInScreen.h"

#include "client/account/RegisterUserButton.h"
#include "client/account/ValidatedInputField.h"
#include "client/core/FinshotEvents.h"
#include "client/core/Game.h"
#include "client/ui/MessageBox.h"
#include "engine/object/GameObject.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace finshot::scenes {

namespace {
// Without a message box the text is dropped silently.
void ShowMessage(const std::string& text) {
    if (MessageBox::instance) MessageBox::instance->Show(text);
}
}  // namespace

void SignInScreen::OnEnable() { Subscribe(); }

// The sign-in hub is kept from the start scene; a menu built without it subscribes later.
void SignInScreen::Update() {
    // While there is no hub this calls Subscribe every frame, which is harmless because both of
    // its parts check what is already attached.
    if (!eventsSubscribed_ || eventsSubscribed_ != Game::Events.Get()) Subscribe();
}

void SignInScreen::Subscribe() {
    if (auto* events = Game::Events.Get(); events && eventsSubscribed_ != events) {
        events->OnLoginFail.Add(engine::Handler<const std::string&>::Bind<&SignInScreen::OnLoginFail>(this));
        eventsSubscribed_ = events;
    }
    // The flag is set even if registerButton is null or fields is empty, so both must be filled
    // before the first call and left unchanged until OnDisable.
    if (!fieldsSubscribed_) {
        fieldsSubscribed_ = true;
        if (registerButton) {
            registerButton->OnRegistrationSuccess.Add(engine::Handler<>::Bind<&SignInScreen::OnRegistrationSuccess>(this));
            registerButton->OnRegistrationFail.Add(
                engine::Handler<const std::string&>::Bind<&SignInScreen::OnRegistrationFail>(this));
        }
        for (auto* field : fields) {
            field->OnClientValidationFail.Add(engine::Handler<const std::string&>::Bind<&SignInScreen::OnFieldFail>(this));
            field->OnServerValidationFail.Add(engine::Handler<const std::string&>::Bind<&SignInScreen::OnFieldFail>(this));
            field->OnClientValidationPass.Add(engine::Handler<>::Bind<&SignInScreen::OnFieldPass>(this));
        }
    }
}

void SignInScreen::OnDisable() {
    // A hub that has since been replaced is not touched, as it may no longer exist; the stored
    // address is only compared. Removal works with a handler rebuilt from the same method and
    // object.
    if (auto* events = Game::Events.Get(); events && eventsSubscribed_ == events)
        events->OnLoginFail.Remove(engine::Handler<const std::string&>::Bind<&SignInScreen::OnLoginFail>(this));
    // Forgetting the hub lets the next OnEnable attach again, even to the same one.
    eventsSubscribed_ = nullptr;
    if (fieldsSubscribed_) {
        fieldsSubscribed_ = false;
        if (registerButton) {
            registerButton->OnRegistrationSuccess.Remove(engine::Handler<>::Bind<&SignInScreen::OnRegistrationSuccess>(this));
            registerButton->OnRegistrationFail.Remove(
                engine::Handler<const std::string&>::Bind<&SignInScreen::OnRegistrationFail>(this));
        }
        for (auto* field : fields) {
            field->OnClientValidationFail.Remove(engine::Handler<const std::string&>::Bind<&SignInScreen::OnFieldFail>(this));
            field->OnServerValidationFail.Remove(engine::Handler<const std::string&>::Bind<&SignInScreen::OnFieldFail>(this));
            field->OnClientValidationPass.Remove(engine::Handler<>::Bind<&SignInScreen::OnFieldPass>(this));
        }
    }
}

void SignInScreen::ShowSignInForm() {
    if (registerForm) registerForm->SetActive(false);
    if (signInForm) signInForm->SetActive(true);
    // The line is shared by both forms, so a failure from the one just left is cleared.
    if (formMessage) formMessage->SetText("");
}

void SignInScreen::ShowRegisterForm() {
    if (signInForm) signInForm->SetActive(false);
    if (registerForm) registerForm->SetActive(true);
    if (formMessage) formMessage->SetText("");
}

void SignInScreen::OnLoginFail(const std::string& text) { ShowMessage(text); }

void SignInScreen::OnRegistrationSuccess() {
    // Saves retyping the name; the password is not carried over. Either field may be absent, and
    // the form still switches.
    if (usernameField && regUsernameField) usernameField->SetText(regUsernameField->text());
    ShowSignInForm();
    ShowMessage(Registered());
}

void SignInScreen::OnRegistrationFail(const std::string& text) { ShowMessage(text); }

void SignInScreen::OnFieldFail(const std::string& text) {
    if (formMessage) formMessage->SetText(text);
}

void SignInScreen::OnFieldPass() {
    if (formMessage) formMessage->SetText("");
}

}  // namespace finshot::scenes
