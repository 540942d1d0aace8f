/*
 * Changes the player's picture and display name by asking the server. PickAvatar shows the choice
 * at once in the profile, the menu and the shop, then sends "set_avatar"; OnCommand takes the
 * answer, and only an accepted one updates the stored link and raises onChanged. ChangeName checks
 * the text locally before handing it to the game-server session. avatarChoices and listAvatar are
 * matched by index, so loops over them stop at the shorter one.
 */
#include "client/lobby/ChangeAvatar.h"

#include "client/core/Texts.h"
#include "client/core/UserManager.h"
#include "client/lobby/ApiReply.h"
#include "client/net/NetworkManager.h"
#include "client/net/SFSManager.h"
#include "client/net/owners/ProfileLinks.h"
#include "client/ui/Loading.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "model/profile/DisplayName.h"
#include "platform/log/Log.h"

namespace finshot {

namespace {

void Show(engine::ui::Image* image, const engine::SpritePtr& sprite) {
    if (!image) return;
    image->sprite = sprite;
    image->preserveAspect = true;
}

}  // namespace

void ChangeAvatar::Awake() {
    Instance = this;
    IAccountAvatar::Instance.Set(this, gameObject());
}

void ChangeAvatar::Start() {
    // Each choice shows its picture; the server's are downloaded.
    for (std::size_t i = 0; i < avatarChoices.size() && i < listAvatar.size(); ++i) {
        if (!listAvatar[i]) continue;
        if (NetworkManager::instance)
            NetworkManager::instance->GetImage(avatarChoices[i], listAvatar[i]);
        else
            log::Warn("profile: no network manager to show avatar {}", avatarChoices[i]);
    }
}

void ChangeAvatar::OnDestroy() {
    // This override replaces the base's OnDestroy, so the base version has to be called
    // explicitly.
    CommandListener::OnDestroy();
    // A newer copy may have taken Instance over in its Awake; the check keeps this one from
    // clearing it.
    if (Instance == this) Instance = nullptr;
    IAccountAvatar::Instance.Clear(this);
}

void ChangeAvatar::PickAvatar(const std::string& name) {
    engine::SpritePtr sprite;
    for (std::size_t i = 0; i < avatarChoices.size() && i < listAvatar.size(); ++i) {
        // The loop runs on after a match, so if a name were listed twice the last entry would
        // decide both the picture and the marker's place.
        if (avatarChoices[i] != name || !listAvatar[i]) continue;
        sprite = listAvatar[i]->sprite;
        if (picked) {
            picked->SetParent(&listAvatar[i]->gameObject(), false);
            // A zero local position puts the marker at the origin of its new parent, the chosen
            // picture.
            picked->transform().SetLocalPosition({0, 0, 0});
            picked->SetActive(true);
        }
    }
    // Leaving here keeps an unknown or not yet downloaded choice from blanking the shown avatars
    // or being sent.
    if (!sprite) {
        log::Warn("profile: avatar {} is not one of the choices or has no picture yet", name);
        return;
    }
    SetAvatarFB(sprite);
    if (auto* shop = IAccountShop::Instance.Get()) shop->SetUserAvatar(sprite);
    UserManager::avatarSpr = sprite;
    pending_ = name;
    platform::typed::Object request;
    request.PutUtfString("avatar", name);
    if (Loading::instance) Loading::instance->Show();
    SFSManager::Send("set_avatar", request, NetworkManager::instance ? NetworkManager::instance->CurrentRoom : std::nullopt);
}

void ChangeAvatar::OnCommand(const platform::typed::Object& params) {
    // PickAvatar raised the loading screen; it goes before the result is looked at, so a refusal
    // removes it too.
    if (Loading::instance) Loading::instance->Hide();
    if (params.GetInt("message_code") != 1) {
        lobby::ShowMessage(texts::FromServer(params.GetUtfString("message")));
        return;
    }
    const std::string avatar = params.GetUtfString("avatar");
    UserManager::AvatarLink = avatar;
    onChanged("avatar", avatar);
}

void ChangeAvatar::SetAvatarFB(const engine::SpritePtr& _spr) {
    Show(avatarFB, _spr);
    Show(avatarImageMenu, _spr);
    if (avatarImage) avatarImage->gameObject().SetActive(false);
}

void ChangeAvatar::ChangeName() {
    if (!inputName) return;
    // The normalized text is both what is checked and what is sent, so the server gets exactly the
    // name that passed.
    const std::string name = model::NormalizeDisplayName(inputName->text());
    // Every problem returns with a message before anything is sent, and only None goes on to the
    // send below. Related problems share a text: a Blank name is reported as too short.
    switch (model::CheckDisplayName(name)) {
        case model::NameProblem::TooShort:
        case model::NameProblem::Blank:
            return lobby::ShowMessage(ProfileTexts::nameTooShort());
        case model::NameProblem::TooLong:
            return lobby::ShowMessage(ProfileTexts::nameTooLong());
        case model::NameProblem::NotText:
        case model::NameProblem::Undrawable:
        case model::NameProblem::NotComposed:
        case model::NameProblem::BareAccent:
            return lobby::ShowMessage(ProfileTexts::nameUndrawable());
        case model::NameProblem::Markup:
            return lobby::ShowMessage(ProfileTexts::nameMarkup());
        case model::NameProblem::None:
            break;
    }
    // The panel stays open until the server accepts the name (the menu then closes it), so
    // a refused name can be corrected.
    if (SFSManager::instance)
        SFSManager::instance->SET_DISPLAYNAME(name);
    else
        log::Warn("profile: no game-server session to send the name");
}

void ChangeAvatar::Dialog_Open(engine::GameObject* ga) {
    if (ga) ga->SetActive(true);
}

void ChangeAvatar::Dialog_Close(engine::GameObject* ga) {
    if (ga) ga->SetActive(false);
}

}  // namespace finshot
