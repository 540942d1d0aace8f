#pragma once
// The lobby screen of the "Menu" scene: chooses between the sign-in panel and the menu,
// checks the version on the first arrival of the run, restores the session on a return from
// a room, keeps the jackpot counters live by polling every half second, checks the gem
// balance before a room is entered and opens the lobby's features. The newest menu is the
// one in `Instance` and in the network layer's lobby slot.
#include "client/net/owners/ILobbyMenu.h"
#include "engine/core/Math.h"
#include "engine/core/Sprite.h"
#include "engine/object/Component.h"
#include "engine/routine/Routine.h"
#include "platform/typed/Object.h"

#include <array>
#include <cstdint>
#include <string>

namespace engine {
class GameObject;
class Transform;
namespace ui {
class Image;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace engine

namespace finshot {

enum class MessageBoxCallBack : int;
struct ResponseBody;

class UIMenu : public engine::Component, public ILobbyMenu {
public:
    static inline UIMenu* Instance = nullptr;

    // ---- scene references ----
    engine::GameObject* loginPanel = nullptr;
    engine::GameObject* menuPanel = nullptr;
    engine::GameObject* mainMenu = nullptr;  // children: 0 middle block, 1 bottom bar, 2 top-right group
    engine::GameObject* arenaMenu = nullptr;
    engine::GameObject* settingPanel = nullptr;
    engine::GameObject* missionPanel = nullptr;
    engine::GameObject* setDisplayNamePanel = nullptr;
    engine::GameObject* eventContentPanel = nullptr;   // child 0: the dialog with the picture
    engine::GameObject* duatopContentPanel = nullptr;  // child 0: the dialog with the picture
    engine::ui::RectTransform* topPanel = nullptr;
    engine::ui::Text* JackpotRoomGem = nullptr;
    engine::ui::Text* txtValueJackpotGold = nullptr;
    engine::ui::Text* LevelLabel = nullptr;
    engine::GameObject* soundButton = nullptr;  // carries an Image
    engine::GameObject* musicButton = nullptr;  // carries an Image
    std::array<engine::SpritePtr, 2> sound;     // 0 on, 1 off
    std::array<engine::SpritePtr, 2> music;
    std::array<engine::GameObject*, 2> soundObj{};  // 0 shown when on, 1 when off
    std::array<engine::GameObject*, 2> MusicObj{};
    engine::GameObject* InfoPlayerPanel = nullptr;
    engine::Transform* infoContainer = nullptr;  // child 3 carries the user-name text
    engine::ui::Text* displayName = nullptr;
    engine::ui::Text* displayNameMenu = nullptr;
    engine::Transform* playerinfo = nullptr;  // frame/frameInner/vipBadge: the VIP badge
    engine::SpritePtr playerVip;
    engine::SpritePtr playerNor;
    engine::GameObject* changNameBtn = nullptr;
    engine::GameObject* connectfbBtn = nullptr;

    // ---- settings ----
    engine::Vec2 scaleMax{1.1f, 1.1f};
    engine::Vec2 scaleMin{0.9f, 0.9f};
    // The pop-up clock, shared by every pop-up animation and picture loader of this menu.
    float timeST = 0.3f;
    float currentTimeST = 0.0f;
    bool logined = false;
    // Where the event pictures come from ("http://host[:port]"); a build setting.
    std::string eventImageHost;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // ---- pages ----
    void OpenMainMenu();
    void ARENA_OPEN();
    void ARENA_OPEN_INVITE() override;
    void ARENA_CLOSE();
    void MISSION_OPEN();
    void MISSION_CLOSE();
    void RANK_OPEN();
    void GUIDE_OPEN();
    void SETTING_OPEN();
    void SETTING_CLOSE();
    void Setting_Open(engine::GameObject* obj);
    void Setting_Close(engine::GameObject* obj);
    void INFO_PLAYER_OPEN();
    void INFO_PLAYER_CLOSE();
    void CHANGE_NAME_OPEN();
    void CHANGE_NAME_CLOSE();
    void FINISH_CHANGE_NAME(const std::string& _displayname) override;

    // ---- profile ----
    void SetUserName() override;
    void SetUserAvatar(const engine::SpritePtr& _spr);
    void ActiveAvatarVip() override;
    void UpdateVip() override;

    // ---- rooms and shop ----
    void PlayCoin(int _value);
    void PlayGem(int _value);
    void PlaySlot();
    void OpenShop();
    void AddGem();
    void AddGold();
    static constexpr const char* kSlotScene = "SlotGame";

    // ---- jackpots ----
    void SetJackpotGem(int _jackpotgem);
    void SetNumberPlayer(const std::string& roomType, int _jackpot) override;
    void GetJackPot(const platform::typed::Object& obj) override;
    void getJackPotValue();

    // ---- sign-in state ----
    void LogInSuccess() override;
    void LogOutSuccess() override;
    bool IsLoggedIn() const override { return logined; }
    void LogOutButton();
    void Disconnect_Menu();
    void Disconnect();
    void HideLoading();

    // ---- settings, sounds, social, ads ----
    void SoundButton();
    void MusicButton();
    void ButtonClickSound();
    void FBButton();
    void FB_SendMes();
    void CONNECT_FB();
    void ON_CONNECT_FB() override;
    void OFF_CONNECT_FB() override;
    void ShowAds();

    // ---- event pictures ----
    void ShowEventContent_OPEN();
    void ShowEventContent_CLOSE();
    void CLOSE_popupDuaTOP();

    void QuitConfirm(MessageBoxCallBack result);

    // Pop-up open (isClose false) or close animation on the panel's child 0.
    engine::Routine ShowAnimPopUp(bool isClose, engine::GameObject* _panel);
    // Downloads a picture into the panel's child 0 and pops the panel in; a failed
    // download leaves the panel hidden.
    engine::Routine LoadImage(std::string url, engine::GameObject* _panel);

    // The version-check reply, as the first arrival hands it over.
    void HandleCheckVersion(const ResponseBody& body);

private:
    void Arrive();
    void DrawToggle(bool on, engine::GameObject* button, const std::array<engine::SpritePtr, 2>& sprites,
                    const std::array<engine::GameObject*, 2>& objects);
    void FetchMailbox();
    engine::Routine EntranceAnimation();
    engine::Routine RollJackpot(int oldGold, int newGold, int oldGem, int newGem);
    engine::Routine JackpotPoll();
    engine::Routine HideLoadingAfter(double seconds);
};

}  // namespace finshot
