/*
 * Turns a sign-in reply into the player's profile and passes it on to the lobby, shop, avatar,
 * mailbox and mission views. SetInfo, SET_INFO_LOGIN_REGISTER and SetInfoFB set what is special to
 * their kind of sign-in, and CommonLogin does the rest. CommonLogin reads faceId to choose the
 * avatar, so faceId must hold its value before that call. Pictures and API answers arrive later
 * through callbacks, and a view is looked up when it is needed and skipped when absent. ResetUser
 * empties the profile again at sign-out.
 */
#include "client/account/UserManagerOperations.h"

#include "client/account/AccountOwners.h"
#include "client/core/Session.h"
#include "client/core/Texts.h"
#include "client/net/Crypto.h"
#include "client/net/NetworkHttp.h"
#include "client/net/NetworkManager.h"
#include "client/net/SFSManager.h"
#include "client/net/owners/ILobbyFeatures.h"
#include "client/net/owners/ILobbyMenu.h"
#include "client/net/owners/ProfileLinks.h"
#include "client/ui/MessageBox.h"
#include "engine/app/App.h"
#include "engine/picture/PictureDecoder.h"
#include "engine/settings/StoredSettings.h"
#include "model/profile/Avatars.h"
#include "platform/log/Log.h"
#include "platform/typed/JsonError.h"

namespace finshot::UserManager {
namespace {

ILobbyMenu* Lobby() { return ILobbyMenu::Instance.Get(); }

void ShowMessage(const std::string& message) {
    if (MessageBox::instance)
        MessageBox::instance->Show(message);
    else
        log::Warn("no message box for: {}", message);
}

// Both views get the shared avatarSpr, so it must be assigned before this call.
void HandAvatarToViews() {
    if (auto* avatar = IAccountAvatar::Instance.Get()) avatar->SetAvatarFB(avatarSpr);
    if (auto* shop = IAccountShop::Instance.Get()) shop->SetUserAvatar(avatarSpr);
}

// The text "none" stands for no linked social account. With any other faceId the lobby is told to
// switch its connect button off.
void ShowLinkButtonForFaceId() {
    if (auto* lobby = Lobby()) {
        if (faceId != "none")
            lobby->OFF_CONNECT_FB();
        else
            lobby->ON_CONNECT_FB();
    }
}

// The social-network picture arrives as bytes; what does not decode leaves the previous
// avatar in place.
void FetchAccountPicture(const std::string& url) {
    // The callback runs after this function has returned, so it keeps its own copy of url for
    // decoding and for the log line.
    Network::Get(url)->Then([url](const ResponseBody& body) {
        auto decoded = engine::DecodePicture(body.text, url);
        if (auto* why = std::get_if<std::string>(&decoded)) {
            log::Warn("account picture {} not shown: {}", url, *why);
            return;
        }
        avatarSpr = std::get<engine::SpritePtr>(decoded);
        HandAvatarToViews();
    });
}

void Post(const std::string& endpoint, const std::string& method,
          std::function<void(const ResponseBody&)> handler) {
    Network::PostToServer(endpoint, {{"method", method}})->Then(std::move(handler));
}

}  // namespace

// A failed decipher and a failed parse both end as an empty optional, so callers must test the
// result before reading a field.
std::optional<platform::typed::Object> ParseReply(const ResponseBody& body) {
    auto plain = Crypto::Decrypt(body.text);
    if (!plain) {
        log::Debug("reply does not decipher");
        return std::nullopt;
    }
    try {
        return platform::typed::Object::FromJson(*plain);
    } catch (const platform::typed::JsonError& e) {
        log::Debug("reply is not a JSON object: {}", e.what());
        return std::nullopt;
    }
}

// The device id is stored only when the reply carries one, so a reply without it leaves the stored
// id alone. faceId is set ahead of CommonLogin, which branches on it.
void SetInfo(const platform::typed::Object& obj) {
    if (obj.HasKey(kDeviceIdKey)) {
        auto& settings = engine::StoredSettings::Shared();
        settings.SetString(kDeviceIdKey, obj.GetUtfString(kDeviceIdKey));
        settings.Save();
    }
    DisplayName = obj.GetUtfString("displayname");
    faceId = obj.GetUtfString("faceid");
    CommonLogin(obj);
    ShowLinkButtonForFaceId();
    isQuickLogin = true;
}

// This reply's faceId is not read, so CommonLogin works with the value already held, which is
// "none" after ResetUser.
void SET_INFO_LOGIN_REGISTER(const platform::typed::Object& obj) {
    DisplayName = obj.GetUtfString("displayname");
    CommonLogin(obj);
    isQuickLogin = true;
    if (auto* lobby = Lobby()) lobby->OFF_CONNECT_FB();
}

void SetInfoFB(const platform::typed::Object& obj) {
    CommonLogin(obj);
    isQuickLogin = false;
    if (auto* lobby = Lobby()) lobby->OFF_CONNECT_FB();
}

void CommonLogin(const platform::typed::Object& obj) {
    UserName = obj.GetUtfString("username");
    AccessToken = obj.GetUtfString("access_token");
    Session::TreasureKeys->SetValue(obj.GetInt("khobau_key"));

    // A linked account takes its picture from the social network by account id, and avatarName
    // stays as it was.
    if (faceId != "none") {
        if (auto* lobby = Lobby()) lobby->OFF_CONNECT_FB();
        AvatarLink = FacebookPictureHost + "/" + faceId + "/picture?type=square&height=100&width=100";
        FetchAccountPicture(*AvatarLink);
    } else {
        // The avatar the player chose, as the server stored it; the built-in one until its
        // picture is there, or when the reply names none the client may show.
        const std::string chosen = obj.HasKey("avatar") ? obj.GetUtfString("avatar") : std::string();
        // Example: an empty choice is not built in, so avatarName becomes "caduoi" and that sprite
        // is shown at once. A built-in choice is loaded under its own name and needs no request.
        const bool builtIn = model::IsBuiltInAvatar(chosen);
        avatarName = builtIn ? chosen : "caduoi";
        AvatarLink = avatarName;
        avatarSpr = engine::App::Current().resources().LoadSprite("avatar/" + avatarName);
        HandAvatarToViews();
        // The built-in sprite is already on show here, so a slow or undecodable download still
        // leaves the views with a picture.
        if (!builtIn && model::IsAvatarChoice(chosen)) {
            AvatarLink = chosen;
            FetchAccountPicture(NetworkManager::PictureUrl(chosen));
        }
    }
    if (auto* lobby = Lobby()) lobby->SetUserName();

    // The three requests are started together and none waits for another, so their handlers must
    // not rely on an order of arrival.
    Post("Coin", "getcoin", HandleGetCoinResponse);
    Post("BehindLogin", "getmailbox", [](const ResponseBody& body) {
        auto reply = ParseReply(body);
        if (!reply) return;
        if (reply->GetInt("message_code") == 1) {
            if (auto* inbox = IMailbox::Instance.Get()) inbox->GetMail(reply->GetArray("list"));
        } else {
            ShowMessage(texts::FromServer(reply->GetUtfString("message")));
        }
    });
    Post("BehindLogin", "getuserquest", [](const ResponseBody& body) {
        auto reply = ParseReply(body);
        if (!reply) return;
        if (auto* missions = IAccountMissions::Instance.Get()) missions->LoadUserMission(*reply);
    });

    if (auto* shop = IAccountShop::Instance.Get()) shop->SetInfo();
    if (auto* lobby = Lobby()) lobby->ActiveAvatarVip();
}

// The gem count changes only on message_code 1. Another code shows the server's text, and an
// unreadable reply changes nothing.
void HandleGetCoinResponse(const ResponseBody& handler) {
    auto reply = ParseReply(handler);
    if (!reply) return;
    if (reply->GetInt("message_code") == 1)
        Session::Gem->SetValue(reply->GetInt("gem"));
    else
        ShowMessage(texts::FromServer(reply->GetUtfString("message")));
}

void ResetUser() {
    if (SFSManager::instance) SFSManager::instance->isLogInSfs = false;
    AccessToken = "";
    RefreshToken = "";
    UserName = "";
    DisplayName = "";
    AvatarLink = "";
    // "none", not an empty string, is the value the other functions compare with. An empty faceId
    // would count as a linked account.
    faceId = "none";
    Session::VIPLevels.clear();
    Session::Gem->SetValue(0);
    if (auto* checkIn = IAccountCheckIn::Instance.Get()) checkIn->ResetCheckIn();
}

void SET_DISPLAY_NAME(const std::string& _displayname) {
    DisplayName = _displayname;
    if (auto* lobby = Lobby()) lobby->FINISH_CHANGE_NAME(_displayname);
    if (auto* shop = IAccountShop::Instance.Get()) shop->SetInfo();
}

// The gem amount is not used; the parameter gives the function the signature that its ProfileLinks
// slot is assigned.
void LoadVipBuyGem(int /*_gem*/) {
    if (auto* lobby = Lobby()) lobby->ActiveAvatarVip();
}

void SET_AVATAR_BACKGAME() {
    HandAvatarToViews();
    ShowLinkButtonForFaceId();
}

void ConnectProfileLinks() {
    ProfileLinks::SET_DISPLAY_NAME = &SET_DISPLAY_NAME;
    ProfileLinks::LoadVipBuyGem = &LoadVipBuyGem;
}

}  // namespace finshot::UserManager
