#pragma once
// The profile: the avatar in the profile pop-up and on the menu, the avatar choices the
// server serves, and the display-name entry checked before it is sent. An avatar choice is
// asked of the server ("set_avatar"), which keeps it for the account, so other players see
// it in rooms; the answer "res_set_avatar" arrives here.
#include "client/account/AccountOwners.h"
#include "client/core/Texts.h"
#include "client/net/CommandListener.h"
#include "engine/core/Event.h"
#include "engine/core/Sprite.h"

#include <string>
#include <vector>

namespace engine {
class GameObject;
namespace ui {
class Image;
class InputField;
}  // namespace ui
}  // namespace engine

namespace finshot {

struct ProfileTexts {
    static std::string nameTooShort() { return Tr("A display name needs at least 6 characters"); }
    static std::string nameTooLong() { return Tr("A display name has at most 24 characters"); }
    static std::string nameUndrawable() {
        return Tr("A display name may hold only letters, digits, spaces and common signs");
    }
    static std::string nameMarkup() { return Tr("A display name may not hold < or >"); }
};

class ChangeAvatar : public CommandListener, public IAccountAvatar {
public:
    static inline ChangeAvatar* Instance = nullptr;
    // A profile change the server accepted: what ("displayname" or "avatar") and its value.
    static inline engine::Event<const std::string&, const std::string&> onChanged;

    ChangeAvatar() : CommandListener("res_set_avatar") {}

    engine::GameObject* picked = nullptr;     // marker moved onto the chosen avatar
    engine::ui::Image* avatarImage = nullptr;  // placeholder, hidden once a picture is set
    engine::ui::Image* avatarImageMenu = nullptr;
    engine::ui::Image* avatarFB = nullptr;
    // The choices: a picture link each ("/pictures/avatars/..."), and the image showing it.
    std::vector<std::string> avatarChoices;
    std::vector<engine::ui::Image*> listAvatar;
    engine::ui::InputField* inputName = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void PickAvatar(const std::string& name);
    void SetAvatarFB(const engine::SpritePtr& _spr) override;
    void ChangeName();
    void Dialog_Open(engine::GameObject* ga);
    void Dialog_Close(engine::GameObject* ga);

protected:
    void OnCommand(const platform::typed::Object& params) override;

private:
    std::string pending_;  // the choice asked of the server
};

}  // namespace finshot
