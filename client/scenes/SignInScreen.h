#pragma once
// What the sign-in panel tells the player: a refused sign-in or registration in the message
// box, a field's failed check under the form, and after a registration the sign-in form
// again with the new name filled in. Also switches between the two forms.
#include "client/core/StringEvent.h"
#include "client/core/Texts.h"
#include "engine/object/Component.h"

#include <string>

namespace engine {
class GameObject;
namespace ui {
class InputField;
class Text;
}  // namespace ui
}  // namespace engine

namespace finshot {
class RegisterUserButton;
class ValidatedInputField;
}  // namespace finshot

namespace finshot::scenes {

class SignInScreen : public engine::Component {
public:
    static std::string Registered() { return Tr("Your account is ready. Please sign in."); }

    engine::GameObject* signInForm = nullptr;
    engine::GameObject* registerForm = nullptr;
    engine::ui::InputField* usernameField = nullptr;     // sign-in form
    engine::ui::InputField* regUsernameField = nullptr;  // registration form
    RegisterUserButton* registerButton = nullptr;
    engine::ui::Text* formMessage = nullptr;
    std::vector<ValidatedInputField*> fields;  // their failed checks go to formMessage

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void ShowSignInForm();
    void ShowRegisterForm();

private:
    void Subscribe();
    void OnLoginFail(const std::string& text);
    void OnRegistrationSuccess();
    void OnRegistrationFail(const std::string& text);
    void OnFieldFail(const std::string& text);
    void OnFieldPass();
    const void* eventsSubscribed_ = nullptr;
    bool fieldsSubscribed_ = false;
};

}  // namespace finshot::scenes
