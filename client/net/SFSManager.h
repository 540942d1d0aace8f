#pragma once
// The game-server session: one connection for the whole run, opened after the HTTP sign-in,
// logged into the zone with the player's user name and parked in the lobby room. All its
// handlers run inside its per-frame step, on the main thread. One per run, kept across
// scene loads; a later copy removes itself when created.
#include "engine/core/Event.h"
#include "engine/object/Component.h"
#include "platform/gameclient/Event.h"
#include "platform/gameclient/GameClient.h"
#include "platform/typed/Object.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace finshot {

enum class MessageBoxCallBack : int;

// Where and as what the session connects; fixed when the session is created.
struct ConfigData {
    std::string host;
    std::uint16_t port = 0;
    std::string zone;
};

class SFSManager : public engine::Component {
public:
    using CommandHandler = engine::Handler<const std::string&, const platform::typed::Object&>;

    static inline SFSManager* instance = nullptr;

    std::string zoneName = "Lagoonia";
    std::string defaultRoom = "lobby";
    int clientServerLag = 0;  // half the last measured round trip, ms
    bool isStartTime = false;
    // The game-server client: one per process, never replaced.
    static platform::gameclient::GameClient& sfs();
    int roomValue = 0;  // entry value of the last coin/gem room asked for
    ConfigData cfg;
    bool isLobby = false;
    bool isDisconnect = false;
    bool isLogInSfs = false;
    std::string client = "android";
    std::string brand = "android_brisca";
    // The store listing opened by LoadPage; a build setting (empty: none).
    std::string appIdentifier;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

    void Init();
    // Connects, or, when already connected, logs into the zone.
    void Login();

    // Every extension response: the central dispatcher first, then the direct listeners.
    void OnExtensionRespone(const std::string& cmd, const platform::typed::Object& params);
    static void ResponseCode(const std::string& cmd, const platform::typed::Object& obj);

    // Components that hear commands themselves register here while enabled. Handlers run
    // in registration order and are handed every command.
    static CommandHandler AddCommandListener(CommandHandler handler);
    static void RemoveCommandListener(const CommandHandler& handler);

    // ---- outbound commands (addressed to the current room) ----
    void PlayCoin(int value);
    void Play(int value);
    void PlayGem(int _value);
    void JoinGem(int value);
    void GetAllFish();
    void GetAllUserRoomGold();
    void GetAllUserRoomGem();
    void USER_OUT_ROOM();
    void USER_OUT_ROOM_ARENA();
    void USER_REQUEST_ARENA();
    void VALID_REQUEST_ARENA(const std::string& _roomName, int _bet);
    void USER_CHANGE_GUN(int gunCurrent, int _gunType);
    void USER_SHOOT(float z, const std::string& bulletCurrent);
    void USER_SHOOT_ARENA(float z, const std::string& bulletCurrent);
    void SET_DISPLAYNAME(const std::string& _displayname);
    void SendSentToken();
    void pushData();
    void Bullet();
    void Fish();
    void Responsecode();
    void Path();
    void Quest();
    void SentUserFinishQuest(const std::string& _questId);
    void SentUserCheckIn();
    void SentExchangeGem(int _gem);
    void SendPublicChat(const std::string& _content, const std::string& _emo);
    void SendShareFB();
    void IAP(const std::string& inAppID, const std::string& cost, const std::string& orderid,
             const std::string& cpname, const std::string& googleResponse);
    void SendSetFunction();
    void GetGemJackPot();
    void SlotPing();
    void UpdateGem();
    void SendGiftCode(const std::string& code);

    void HideLoading();
    void LoadPage(MessageBoxCallBack button);

    // Sends one extension request to `room` as it stands now; lost when not connected.
    // Every request sent is told to OnRequestSent (the bot reports its shots from it).
    static inline engine::Event<const std::string&, const platform::typed::Object&> OnRequestSent;
    // Every command received, told once the dispatcher and every listener have handled it
    // (the bot reports what a command changed from it).
    static inline engine::Event<const std::string&, const platform::typed::Object&> OnCommandHandled;
    // The connection is gone, and with it the answer to every request still waiting.
    static inline engine::Event<> OnConnectionLost;
    static void Send(const std::string& cmd, const platform::typed::Object& params,
                     const std::optional<platform::gameclient::Room>& room);

    // Game-server client events, delivered by the per-frame step.
    void OnConnection(const platform::gameclient::Event& e);
    void OnDisconnected(const platform::gameclient::Event& e);
    void OnLogIn(const platform::gameclient::Event& e);
    void OnLogOut(const platform::gameclient::Event& e);
    void OnJoinRoom(const platform::gameclient::Event& e);
    void OnPingPong(const platform::gameclient::Event& e);
    void OnEnterRoom(const platform::gameclient::Event& e);

    // Hands one game-server event to its handler, as the client delivers it (recorded first).
    void Deliver(const platform::gameclient::Event& e);
    // While set, each frame's events come from here instead of the game-server client, and
    // the session never connects: a replay of a recording feeds them.
    static inline std::function<void(SFSManager&)> eventSource;

private:
    void SendZoneLogin();
    void RemoveListeners();

    std::vector<std::pair<platform::gameclient::EventType, platform::gameclient::ListenerId>> listeners_;
    static inline engine::Event<const std::string&, const platform::typed::Object&> commandListeners_;
};

}  // namespace finshot
