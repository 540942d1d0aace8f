/*
 * Runs the lobby's front screen: on arrival it chooses between the sign-in panel and the menu, and
 * afterwards it opens pages, pop-ups and rooms on request. With no previous scene name it posts a
 * version check and lets the reply choose the panel; on a return from another scene it refreshes
 * the player's details and goes straight to the menu, unless a kick is waiting to be reported.
 * Shop, arena, missions and similar features are reached through interface slots that may be
 * empty, in which case that step is skipped. The jackpot totals live in the catalogue store: each
 * roll starts from the stored figures and writes the new ones back when it ends.
 */
#include "client/lobby/UIMenu.h"

#include "client/core/AppInfo.h"
#include "client/core/Config.h"
#include "client/core/FinshotEvents.h"
#include "client/core/Game.h"
#include "client/core/Global.h"
#include "client/core/GlobalData.h"
#include "client/core/Session.h"
#include "client/core/Texts.h"
#include "client/core/UserManager.h"
#include "client/core/Version.h"
#include "client/account/AccountOwners.h"
#include "client/account/RegistryLogin.h"
#include "client/account/UserManagerOperations.h"
#include "client/lobby/LanguageSwitch.h"
#include "client/lobby/MenuFeatures.h"
#include "client/net/Crypto.h"
#include "client/net/NetworkHttp.h"
#include "client/net/NetworkManager.h"
#include "client/net/SFSManager.h"
#include "client/net/WebRequests.h"
#include "client/net/owners/ICatalogueStore.h"
#include "client/net/owners/ILobbyFeatures.h"
#include "client/ui/Immortal.h"
#include "client/ui/LoadLevel.h"
#include "client/ui/Loading.h"
#include "client/ui/MessageBox.h"
#include "client/ui/MusicManager.h"
#include "client/ui/PopUpAnimation.h"
#include "client/ui/SoundManager.h"
#include "engine/app/App.h"
#include "engine/app/Time.h"
#include "engine/object/GameObject.h"
#include "engine/picture/PictureDecoder.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/log/Log.h"
#include "platform/typed/JsonError.h"

#include <cmath>
#include <memory>
#include <optional>
#include <sstream>

namespace finshot {

namespace {

using platform::typed::Object;

std::string Money(std::int64_t value) { return Global::CoinToString(value); }

// A null label is skipped, so callers can pass their label fields without testing them first.
void SetText(engine::ui::Text* label, const std::string& text) {
    if (label) label->SetText(text);
}

void SetActive(engine::GameObject* go, bool active) {
    if (go) go->SetActive(active);
}

// Without a message box the text goes to the log, so a server's reason is still recorded
// somewhere.
void ShowBox(const std::string& text) {
    if (MessageBox::instance)
        MessageBox::instance->Show(text);
    else
        log::Warn("no message box to show: {}", text);
}

void ShowOverlay() {
    if (Loading::instance) Loading::instance->Show();
}

void HideOverlay() {
    if (Loading::instance) Loading::instance->Hide();
}

void HideLoadingPanel() {
    if (LoadLevel::Instance) LoadLevel::Instance->HideLoadingPanel();
}

// Deciphers and parses an API reply; nothing (and a log line) when it is not one.
std::optional<Object> ParseReply(const ResponseBody& body, const char* method) {
    auto plain = Crypto::Decrypt(body.text);
    if (!plain) {
        log::Warn("{}: the reply does not decipher", method);
        return std::nullopt;
    }
    // A parse failure arrives as an exception. Turning it into an empty optional lets the reply
    // callbacks make one test for both kinds of failure, and keeps the exception from escaping
    // into the code that runs them.
    try {
        return Object::FromJson(*plain);
    } catch (const platform::typed::JsonError& e) {
        log::Warn("{}: the reply is not JSON: {}", method, e.what());
        return std::nullopt;
    }
}

// Empty text gives an empty list, "a,,b" gives "a", "" and "b", and a trailing separator adds
// nothing: "card," gives just "card".
std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, sep)) parts.push_back(part);
    return parts;
}

bool Contains(const std::vector<std::string>& list, const std::string& item) {
    for (const auto& x : list)
        if (x == item) return true;
    return false;
}

// Hands out whatever Session::Functions holds at that moment, so the list has to be assigned
// before this is called. It is raised both after the version check and on each sign-in.
void RaiseReceiveFunctions() {
    if (auto* events = Game::Events.Get()) events->OnReceiveFunctions(Session::Functions);
}

// Null while no store is registered; callers test the result each time instead of keeping it.
ICatalogueStore* Store() { return ICatalogueStore::Instance.Get(); }

// Accepts null so that the result of a child lookup can be passed straight in.
engine::ui::RectTransform* Rect(engine::GameObject* go) {
    return go ? go->GetComponent<engine::ui::RectTransform>() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

void UIMenu::Awake() {
    Instance = this;
    ILobbyMenu::Instance.Set(this, gameObject());
}

// Another menu may already have taken the static pointer over, so it is cleared only while it
// still names this object; otherwise the newer menu would be lost.
void UIMenu::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    ILobbyMenu::Instance.Clear(this);
}

void UIMenu::Start() { Arrive(); }

// The return path settles the panels at once through LogInSuccess or LogOutSuccess, while the
// first arrival leaves them to HandleCheckVersion. Audio and the two toggles are set up on both
// paths without waiting for the server.
void UIMenu::Arrive() {
    if (!AppInfo::LastSceneName.empty()) {
        if (NetworkManager::instance) NetworkManager::instance->CurrentRoom = SFSManager::sfs().LastJoinedRoom();
        FetchMailbox();
        SetUserName();
        UserManager::SET_AVATAR_BACKGAME();
        ActiveAvatarVip();
        // A connection marked as lost while away is signed in again here, and the mark is cleared
        // so that the next arrival does not repeat it.
        if (auto* sfs = SFSManager::instance; sfs && sfs->isDisconnect) {
            sfs->Login();
            sfs->isDisconnect = false;
        }
        // Shows the last known totals immediately, before the polling started by LogInSuccess
        // brings newer ones.
        if (auto* store = Store()) {
            SetText(JackpotRoomGem, Money(store->jackpotNumberGem));
            SetText(txtValueJackpotGold, Money(store->jackpotNumberGold));
        }
        // The kick was noted in the store before the lobby came back, so this is where the player
        // learns the reason. Clearing the flag makes it show once; the user is then reset and gets
        // the sign-in panel instead of the menu.
        if (auto* store = Store(); store && store->isKick) {
            ShowBox(store->reasonKick);
            store->isKick = false;
            UserManager::ResetUser();
            LogOutSuccess();
        } else {
            LogInSuccess();
        }
        HideLoadingPanel();
    } else {
        // The reply may arrive after this menu has been destroyed. The Ref then tests false and
        // the reply is dropped, where a captured raw pointer would dangle.
        engine::Ref<UIMenu> self(this);
        Network::PostToServer("CheckVersion", {{"method", "checkversion"}})->Then([self](const ResponseBody& body) {
            if (self) self->HandleCheckVersion(body);
        });
    }

    if (Immortal::instance) Immortal::instance->SetAudio();
    if (MusicManager::Instance) MusicManager::Instance->PlayMenuMusic();
    // With no Immortal to ask, both toggles are drawn as on.
    const bool musicOn = Immortal::instance ? Immortal::instance->MusicButtonState() : true;
    const bool soundOn = Immortal::instance ? Immortal::instance->SoundButtonState() : true;
    DrawToggle(musicOn, musicButton, music, MusicObj);
    DrawToggle(soundOn, soundButton, sound, soundObj);
    if (lobby::TakeReopenSettings()) SETTING_OPEN();
}

// An unreadable reply or a message code other than 1 ends the handling early. A client that is too
// old is only told to update. Otherwise state 1 opens the sign-in panel, any other state shows the
// server's reason, and the function list is published in both cases.
void UIMenu::HandleCheckVersion(const ResponseBody& body) {
    auto reply = ParseReply(body, "checkversion");
    if (!reply) return;
    if (reply->GetInt("message_code") != 1) {
        ShowBox(texts::FromServer(reply->GetUtfString("message")));
        return;
    }
    if (LoadLevel::Instance) LoadLevel::Instance->ShowTextLoading(Tr("Loading data...."));
    const Version version(*reply);
    // Only a lower client number counts as outdated: 12 against a server value of 13 asks for an
    // update, while 13 or 14 goes on.
    if (Config::CodeVersion() < version.versionCode) {
        if (MessageBox::instance)
            MessageBox::instance->Show(Tr("Notice!"), Tr("A new version is available\nPlease update"), MessageBoxType::OK,
                                       Version::CheckVerMessBoxCallBack);
    } else {
        if (version.state == 1) {
            LogOutSuccess();
        } else if (MessageBox::instance) {
            MessageBox::instance->Show(Tr("Message!"), version.reason, MessageBoxType::OK, Version::BaoTriServer);
        }
        // Has to come before RaiseReceiveFunctions, which hands out this list.
        // ShowEventContent_OPEN later looks for "card" in it too.
        Session::Functions = Split(version.function, ',');
        if (auto* store = Store()) {
            store->SaveCheckVersion(version.function, *reply);
            // A reward of 0 leaves the stored amount as it was, whereas enableReward is
            // overwritten each time.
            if (version.gem_reward != 0) store->gem_reward = version.gem_reward;
            store->enableReward = version.enableReward;
        } else {
            log::Warn("checkversion: no catalogue store to keep the reply");
        }
        RaiseReceiveFunctions();
    }
    HideLoadingPanel();
}

// The callback captures nothing from the menu, so it may run after the menu is gone. The inbox is
// looked up when the reply arrives, not when the request is sent.
void UIMenu::FetchMailbox() {
    Network::PostToServer("BehindLogin", {{"method", "getmailbox"}})->Then([](const ResponseBody& body) {
        auto reply = ParseReply(body, "getmailbox");
        if (!reply) return;
        if (reply->GetInt("message_code") == 1) {
            if (auto* inbox = IMailbox::Instance.Get()) inbox->GetMail(reply->GetArray("list"));
        } else {
            ShowBox(texts::FromServer(reply->GetUtfString("message")));
        }
    });
}

// In both arrays index 0 is the "on" look and index 1 the "off" look. For on = false, shown is 1:
// objects[1] is activated, objects[0] is hidden and the button gets sprites[1].
void UIMenu::DrawToggle(bool on, engine::GameObject* button, const std::array<engine::SpritePtr, 2>& sprites,
                        const std::array<engine::GameObject*, 2>& objects) {
    const std::size_t shown = on ? 0 : 1;
    SetActive(objects[shown], true);
    SetActive(objects[1 - shown], false);
    if (button)
        if (auto* image = button->GetComponent<engine::ui::Image>()) image->sprite = sprites[shown];
}

// ---------------------------------------------------------------- sign-in state

void UIMenu::LogInSuccess() {
    if (RegistryLogin::Instance) RegistryLogin::Instance->DangNhap_CLOSE();
    HideOverlay();
    if (SFSManager::instance) SFSManager::instance->UpdateGem();
    SetActive(loginPanel, false);
    SetActive(menuPanel, true);
    // Renaming is offered to a quick-login account whose display name still equals its user name.
    // The has_value test matters because two absent optionals compare equal and would otherwise
    // show the button.
    SetActive(changNameBtn, UserManager::isQuickLogin && UserManager::UserName.has_value() &&
                                UserManager::UserName == UserManager::DisplayName);
    RaiseReceiveFunctions();
    logined = true;
    StartRoutine(JackpotPoll());
    if (auto* sfs = SFSManager::instance) {
        sfs->Bullet();
        sfs->Fish();
        sfs->Responsecode();
        sfs->Path();
        sfs->Quest();
    }
    // Comes after the menu panel has been switched on, since the arena page replaces the main page
    // within the lobby.
    if (NetworkManager::instance && NetworkManager::instance->replayArena) ARENA_OPEN();
}

// Also the ordinary end of a successful version check, not just of a sign-out: the player sees the
// sign-in panel and the loading panel goes away.
void UIMenu::LogOutSuccess() {
    SetActive(menuPanel, false);
    SetActive(loginPanel, true);
    HideLoadingPanel();
}

// Has no exit of its own, so it repeats twice a second until the routine is stopped from outside.
// It only sends requests and does not wait for their answers.
engine::Routine UIMenu::JackpotPoll() {
    for (;;) {
        getJackPotValue();
        co_await engine::WaitSeconds(0.5);
    }
}

void UIMenu::getJackPotValue() {
    auto* sfs = SFSManager::instance;
    if (!sfs) return;
    sfs->GetGemJackPot();
    sfs->UpdateGem();
}

// The mission update is sent before ResetUser, while the signed-in user is still in place. The
// switch to the sign-in panel is not made here: HideLoadingAfter does it two seconds later, with
// the overlay covering the wait.
void UIMenu::LogOutButton() {
    if (auto* store = Store()) store->SendUpdateMission();
    UserManager::ResetUser();
    SFSManager::sfs().SendLogout();
    ShowOverlay();
    StartRoutine(HideLoadingAfter(2));
    SetActive(InfoPlayerPanel, false);
}

void UIMenu::Disconnect_Menu() {
    if (auto* store = Store()) store->SendUpdateMission();
    UserManager::ResetUser();
    ShowOverlay();
    StartRoutine(HideLoadingAfter(2));
    ShowBox(Tr("Disconnected. Please try again!"));
}

// Unlike Disconnect_Menu, this sends no mission update and shows no message, but it closes the
// shop, which could otherwise stay open over the sign-in panel.
void UIMenu::Disconnect() {
    UserManager::ResetUser();
    ShowOverlay();
    StartRoutine(HideLoadingAfter(2));
    if (auto* shop = IMenuShop::Instance.Get()) shop->CloseShop();
}

engine::Routine UIMenu::HideLoadingAfter(double seconds) {
    co_await engine::WaitSeconds(seconds);
    HideLoading();
}

// Does more than drop the overlay: it also moves the player from the menu to the sign-in panel.
// Code that only wants the overlay gone should use HideOverlay.
void UIMenu::HideLoading() {
    SetActive(menuPanel, false);
    SetActive(loginPanel, true);
    HideOverlay();
}

// ---------------------------------------------------------------- jackpots

void UIMenu::SetJackpotGem(int _jackpotgem) { SetText(JackpotRoomGem, Money(_jackpotgem)); }

// The number written is a jackpot, not a count of players. Any room type other than "gem" goes to
// the gold label.
void UIMenu::SetNumberPlayer(const std::string& roomType, int _jackpot) {
    SetText(roomType == "gem" ? JackpotRoomGem : txtValueJackpotGold, Money(_jackpot));
}

// Fractions are cut off, so 1250.9 is shown as 1250. Without a store the roll starts from 0.
void UIMenu::GetJackPot(const platform::typed::Object& obj) {
    const int newGold = static_cast<int>(std::floor(obj.GetDouble("jackpot_gold")));
    const int newGem = static_cast<int>(std::floor(obj.GetDouble("jackpot_gem")));
    auto* store = Store();
    const int oldGold = store ? store->jackpotNumberGold : 0;
    const int oldGem = store ? store->jackpotNumberGem : 0;
    StartRoutine(RollJackpot(oldGold, newGold, oldGem, newGem));
}

engine::Routine UIMenu::RollJackpot(int oldGold, int newGold, int oldGem, int newGem) {
    constexpr float duration = 0.4f;
    // Linear in e: from 1000 to 2000 at e = 0.1 gives 1000 + 1000 * 0.25 = 1250. The difference is
    // taken in double, so two distant int totals cannot overflow, and a falling total works the
    // same way.
    auto at = [](int from, int to, float e) {
        return static_cast<std::int64_t>(std::floor(from + (static_cast<double>(to) - from) * (e / duration)));
    };
    // The elapsed time advances once per counter, so the roll takes about half its length.
    float e = 0;
    // With 0.02 s frames each pass adds 0.04, so the loop runs about 10 times, or roughly 0.2 s.
    while (e < duration) {
        SetText(txtValueJackpotGold, Money(at(oldGold, newGold, e)));
        e += engine::Time::deltaTime();
        SetText(JackpotRoomGem, Money(at(oldGem, newGem, e)));
        e += engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    // The steps seldom land exactly on the duration, so the exact totals are written once the loop
    // is over.
    SetText(txtValueJackpotGold, Money(newGold));
    SetText(JackpotRoomGem, Money(newGem));
    // The store changes only now, so a reply that arrives during the roll still starts from the
    // older totals. The next roll and the entrance count-up both read these values.
    if (auto* store = Store()) {
        store->jackpotNumberGold = newGold;
        store->jackpotNumberGem = newGem;
    }
}

// ---------------------------------------------------------------- pages

void UIMenu::OpenMainMenu() { StartRoutine(EntranceAnimation()); }

engine::Routine UIMenu::EntranceAnimation() {
    using engine::Vec2;
    SetActive(mainMenu, true);
    engine::ui::RectTransform* middle = Rect(engine::FindChild(mainMenu, "middle"));
    engine::ui::RectTransform* bottom = Rect(engine::FindChild(mainMenu, "bottom"));
    engine::ui::RectTransform* topRight = Rect(engine::FindChild(mainMenu, "topRight"));
    const Vec2 middleStart{800, 0}, middleEnd{0, 0};
    const Vec2 bottomStart{0, -71}, bottomEnd{0, 71};
    const Vec2 topRightStart{-174, 85}, topRightEnd{-174, -85};
    const Vec2 topStart{0, 67.5f}, topEnd{0, -67.5f};
    constexpr float duration = 0.5f;
    // Blanked so that the old totals do not show during the slide; they are counted up from zero
    // once the panels have arrived.
    SetText(JackpotRoomGem, "");
    SetText(txtValueJackpotGold, "");
    // The top and bottom panels are put at their starting points here; the middle and top right
    // ones get theirs from the first place(0), which runs before the first wait.
    if (topPanel) topPanel->SetAnchoredPosition(topStart);
    if (bottom) bottom->SetAnchoredPosition(bottomStart);

    // Moves the four panels together for one progress value from 0 to 1. Halfway, at t = 0.5, the
    // middle panel is at x = 400 and half its full size, and the bottom one is at y = 0. A panel
    // that was not found is left out.
    auto place = [&](float t) {
        if (middle) {
            middle->SetAnchoredPosition(Vec2::Lerp(middleStart, middleEnd, t));
            middle->transform().SetLocalScale(engine::Vec3::Lerp({0, 0, 0}, {1, 1, 1}, t));
        }
        if (topRight) topRight->SetAnchoredPosition(Vec2::Lerp(topRightStart, topRightEnd, t));
        if (topPanel) topPanel->SetAnchoredPosition(Vec2::Lerp(topStart, topEnd, t));
        if (bottom) bottom->SetAnchoredPosition(Vec2::Lerp(bottomStart, bottomEnd, t));
    };
    float elapsed = 0;
    while (elapsed < duration) {
        place(elapsed / duration);
        elapsed += engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    // The loop stops drawing before t reaches 1, so this puts each panel exactly at its end
    // position.
    place(1);

    constexpr float countUp = 0.7f;
    // Read after the slide, so totals stored in the meantime are picked up. They are copied into
    // plain numbers, and the store is not touched again across the waits below.
    const ICatalogueStore* store = Store();
    const int gem = store ? store->jackpotNumberGem : 0;
    const int gold = store ? store->jackpotNumberGold : 0;
    elapsed = 0;
    while (elapsed < countUp) {
        elapsed += engine::Time::deltaTime();
        // The time is advanced before it is used, so it can pass the end: 0.72 s would give about
        // 1.03 and is capped at 1. At 0.35 s a total of 5000 shows about 2500.
        const double t = std::min(1.0, static_cast<double>(elapsed) / countUp);
        SetText(JackpotRoomGem, Money(static_cast<std::int64_t>(std::floor(gem * t))));
        SetText(txtValueJackpotGold, Money(static_cast<std::int64_t>(std::floor(gold * t))));
        co_await engine::NextFrame();
    }
    SetText(JackpotRoomGem, Money(gem));
    SetText(txtValueJackpotGold, Money(gold));
}

void UIMenu::ARENA_OPEN() {
    SetActive(mainMenu, false);
    SetActive(arenaMenu, true);
    if (auto* arena = IMenuArena::Instance.Get()) arena->PickTab(0);
}

// For arriving by invitation: unlike ARENA_OPEN it picks no tab, and it does nothing if the arena
// is already showing, so the current page is not disturbed. The shop is closed first so that it
// does not stay over the arena.
void UIMenu::ARENA_OPEN_INVITE() {
    if (arenaMenu && arenaMenu->activeSelf()) return;
    if (auto* shop = IMenuShop::Instance.Get()) shop->CloseShop();
    SetActive(mainMenu, false);
    SetActive(arenaMenu, true);
}

void UIMenu::ARENA_CLOSE() {
    SetActive(arenaMenu, false);
    // No separate activation is needed, because the entrance animation switches the main page on
    // itself. MISSION_CLOSE returns without that animation.
    OpenMainMenu();
}

void UIMenu::MISSION_OPEN() {
    SetActive(mainMenu, false);
    SetActive(missionPanel, true);
    if (auto* missions = IMenuMissions::Instance.Get()) missions->OpenMission();
}

void UIMenu::MISSION_CLOSE() {
    SetActive(missionPanel, false);
    SetActive(mainMenu, true);
}

// Nothing is opened here directly; the rankings feature receives the whole reply once the server
// has accepted the request.
void UIMenu::RANK_OPEN() {
    Network::PostToServer("top", {{"method", "gettop"}, {"type", "gemday"}})->Then([](const ResponseBody& body) {
        auto reply = ParseReply(body, "gettop");
        if (!reply) return;
        if (reply->GetInt("message_code") == 1) {
            if (auto* rankings = IMenuRankings::Instance.Get()) rankings->LoadDataTopRespone(*reply);
        } else {
            ShowBox(texts::FromServer(reply->GetUtfString("message")));
        }
    });
}

void UIMenu::GUIDE_OPEN() {
    SetActive(settingPanel, false);
    if (auto* guide = IMenuGuide::Instance.Get()) guide->OpenPanel();
}

// The flag is isClose: false plays the opening animation and true the closing one.
void UIMenu::SETTING_OPEN() { StartRoutine(ShowAnimPopUp(false, settingPanel)); }
void UIMenu::SETTING_CLOSE() { StartRoutine(ShowAnimPopUp(true, settingPanel)); }
void UIMenu::Setting_Open(engine::GameObject* obj) { SetActive(obj, true); }
void UIMenu::Setting_Close(engine::GameObject* obj) { SetActive(obj, false); }

// The names are filled in before the pop-up starts, so it does not open with earlier values. An
// absent name is shown as empty text.
void UIMenu::INFO_PLAYER_OPEN() {
    if (auto* holder = infoContainer ? infoContainer->gameObject().Find("userName") : nullptr)
        if (auto* label = holder->GetComponentInChildren<engine::ui::Text>(true))
            label->SetText(UserManager::UserName.value_or(""));
    SetText(displayName, UserManager::DisplayName.value_or(""));
    ButtonClickSound();
    StartRoutine(ShowAnimPopUp(false, InfoPlayerPanel));
}

void UIMenu::INFO_PLAYER_CLOSE() { StartRoutine(ShowAnimPopUp(true, InfoPlayerPanel)); }

void UIMenu::CHANGE_NAME_OPEN() {
    SetActive(InfoPlayerPanel, false);
    SetActive(setDisplayNamePanel, true);
}

void UIMenu::CHANGE_NAME_CLOSE() { SetActive(setDisplayNamePanel, false); }

// Hides the rename button at once; the next LogInSuccess decides afresh whether to offer it.
void UIMenu::FINISH_CHANGE_NAME(const std::string& _displayname) {
    SetText(displayNameMenu, _displayname);
    SetActive(changNameBtn, false);
    SetActive(setDisplayNamePanel, false);
}

// ---------------------------------------------------------------- profile

void UIMenu::SetUserName() {
    // The rename button is hidden here as a starting state. Arrive calls this before LogInSuccess,
    // which may show it again.
    SetText(displayNameMenu, UserManager::DisplayName.value_or(""));
    SetActive(changNameBtn, false);
}

void UIMenu::SetUserAvatar(const engine::SpritePtr& _spr) {
    if (auto* avatar = IAccountAvatar::Instance.Get()) avatar->SetAvatarFB(_spr);
}

// Any level above 0 counts as VIP, and the badge and the shop's dialog picture are set from the
// same test so that they agree.
void UIMenu::ActiveAvatarVip() {
    engine::GameObject* badge = playerinfo ? playerinfo->gameObject().Find("frame/frameInner/vipBadge") : nullptr;
    const bool vip = Session::CurrentVIPLevel->Value() > 0;
    SetActive(badge, vip);
    if (auto* shop = IMenuShop::Instance.Get()) {
        if (vip)
            shop->SetDialogVip(playerVip);
        else
            shop->SetDialogNor(playerNor);
    }
}

void UIMenu::UpdateVip() { SetText(LevelLabel, Tr("VIP {}", Session::CurrentVIPLevel->Value())); }

// ---------------------------------------------------------------- rooms and shop

void UIMenu::PlayCoin(int _value) {
    // Holding exactly the required amount is enough: for a value of 100, 100 gems join and 99
    // bring up the message, with no request sent.
    if (Session::Gem->Value() < _value) {
        ShowBox(Tr("You need at least {} gems join", Money(_value)));
    } else if (auto* sfs = SFSManager::instance) {
        sfs->PlayCoin(_value);
    } else {
        log::Warn("no game-server session to join a coin room");
    }
    ButtonClickSound();
}

void UIMenu::PlayGem(int _value) {
    if (Session::Gem->Value() < _value) {
        ShowBox(Tr("You need at least {} gems join", Money(_value)));
    } else if (auto* sfs = SFSManager::instance) {
        sfs->PlayGem(_value);
    } else {
        log::Warn("no game-server session to join a gem room");
    }
    ButtonClickSound();
}

void UIMenu::PlaySlot() {
    ButtonClickSound();
    // The slot machine is a game of its own that this build does not carry.
    if (!engine::App::Current().scenes().Has(kSlotScene)) {
        ShowBox(Tr("Slots is not available yet."));
        return;
    }
    if (LoadLevel::Instance)
        LoadLevel::Instance->ShowLoadingPanel(kSlotScene, Tr("Loading room data..."));
    else
        log::Warn("no loading panel to load '{}'", kSlotScene);
}

void UIMenu::OpenShop() {
    if (auto* shop = IMenuShop::Instance.Get()) shop->OpenShop();
}

void UIMenu::AddGem() { OpenShop(); }

void UIMenu::AddGold() {
    if (auto* shop = IMenuShop::Instance.Get()) shop->OpenShopAddButton(3);
}

// ---------------------------------------------------------------- settings, sounds, social, ads

void UIMenu::SoundButton() {
    if (!Immortal::instance) return;
    // Draws the state that Immortal returns for the press instead of keeping a copy here, so the
    // picture follows its setting.
    DrawToggle(Immortal::instance->SoundButton(), soundButton, sound, soundObj);
}

void UIMenu::MusicButton() {
    if (!Immortal::instance) return;
    DrawToggle(Immortal::instance->MusicButton(), musicButton, music, MusicObj);
}

void UIMenu::ButtonClickSound() {
    if (SoundManager::Instance) SoundManager::Instance->ButtonSound();
}

void UIMenu::FBButton() {
    if (auto* social = IMenuSocial::Instance.Get()) social->OPEN_FANPAGE();
}

void UIMenu::FB_SendMes() {
    if (auto* social = IMenuSocial::Instance.Get()) social->SendMessenger();
}

void UIMenu::CONNECT_FB() {
    if (auto* social = IMenuSocial::Instance.Get()) social->ConnectAccount();
}

void UIMenu::ON_CONNECT_FB() { SetActive(connectfbBtn, true); }
void UIMenu::OFF_CONNECT_FB() { SetActive(connectfbBtn, false); }

void UIMenu::ShowAds() {
    if (auto* ads = IMenuAds::Instance.Get()) ads->ShowRewardAd();
}

// The box may be answered after the scene has changed; an OK given outside the menu scene does not
// quit the game.
void UIMenu::QuitConfirm(MessageBoxCallBack result) {
    if (result == MessageBoxCallBack::OK && AppInfo::ActiveSceneName() == GlobalData::sceneMenu)
        engine::App::Current().Quit();
}

// ---------------------------------------------------------------- pop-ups and event pictures

engine::Routine UIMenu::ShowAnimPopUp(bool isClose, engine::GameObject* _panel) {
    // Passes the menu's own timing fields, which its pop-ups share. LoadImage sets both of them
    // before it starts one.
    return PopUpAnimation(_panel, isClose, {scaleMax, scaleMin, 0.15f}, timeST, currentTimeST);
}

// The url is taken by value because the routine outlives the call: callers pass a temporary
// string, and a reference to it would dangle after the first wait.
engine::Routine UIMenu::LoadImage(std::string url, engine::GameObject* _panel) {
    if (!_panel) co_return;
    // The panel may be destroyed during the download, so it is held through a Ref and tested again
    // after the wait.
    engine::Ref<engine::GameObject> panel(_panel);
    WebRequests::EnsurePolled();
    std::unique_ptr<platform::http::WebRequest> request = WebRequests::Client().Get(url);
    request->Send();
    // The lambda may refer to the local request because the suspended routine keeps its locals
    // alive.
    co_await engine::WaitUntil([&request] { return request->IsDone(); });
    if (request->Failed()) {
        // A picture that cannot be fetched is logged at debug level and the panel stays as it was;
        // the later failures are warnings.
        log::Debug("event picture not loaded: {} ({})", url, request->Error());
        co_return;
    }
    if (!panel) co_return;
    engine::GameObject* dialog = engine::FindChild(panel.Get(), "dialog");
    auto* image = dialog ? dialog->GetComponent<engine::ui::Image>() : nullptr;
    if (!image) {
        log::Warn("event picture panel '{}' has no dialog image", panel->name());
        co_return;
    }
    auto decoded = engine::DecodePicture(request->Text(), url);
    // The result holds either an error text or a sprite. The text has to be ruled out first, since
    // std::get throws for the wrong alternative.
    if (auto* why = std::get_if<std::string>(&decoded)) {
        log::Warn("event picture {} not shown: {}", url, *why);
        co_return;
    }
    const engine::SpritePtr& sprite = std::get<engine::SpritePtr>(decoded);
    image->sprite = sprite;
    // The dialog takes the picture's own dimensions, so an 800 by 600 picture makes it 800 by 600
    // units.
    if (auto* rect = Rect(dialog))
        rect->SetSize({static_cast<float>(sprite->width), static_cast<float>(sprite->height)});
    // The panel is activated only once the picture is in place, so a failed load does not bring up
    // an empty dialog.
    panel->SetActive(true);
    timeST = 0.15f;
    currentTimeST = 0;
    if (SoundManager::Instance) SoundManager::Instance->MoBat();
    StartRoutine(ShowAnimPopUp(false, panel.Get()));
}

// Needs "card" among the session's functions, so it has an effect only after the version reply has
// filled that list, and only on a first arrival, while no previous scene name is set. An empty
// host turns the event pictures off.
void UIMenu::ShowEventContent_OPEN() {
    if (!Contains(Session::Functions, "card") || !AppInfo::LastSceneName.empty()) return;
    if (eventImageHost.empty()) {
        log::Debug("no event-image host is configured");
        return;
    }
    StartRoutine(LoadImage(eventImageHost + "/eventcontentAndroid.png", eventContentPanel));
}

// Closing the first picture is what brings up the second one, in its own panel. The first panel
// disappears at once, without the closing animation.
void UIMenu::ShowEventContent_CLOSE() {
    SetActive(eventContentPanel, false);
    if (!eventImageHost.empty())
        StartRoutine(LoadImage(eventImageHost + "/eventcontentAndroid2.png", duatopContentPanel));
    ButtonClickSound();
}

// Ends the pair of event pictures; this panel does play the closing animation.
void UIMenu::CLOSE_popupDuaTOP() {
    StartRoutine(ShowAnimPopUp(true, duatopContentPanel));
    ButtonClickSound();
}

}  // namespace finshot
