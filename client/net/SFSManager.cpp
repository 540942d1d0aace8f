/*
 * Drives the game-server session as a chain of events: Login connects, the connection event sends
 * the zone login, and the login event joins the default room, whose join event marks the session
 * as logged in and in the lobby. Each frame's step pumps the client, whose listeners all lead to
 * one method that records the event and then picks its handler. Extension responses go on from
 * there to the dispatcher and the command listeners. The client is static and outlives the
 * component, so listeners that point at the component must be removed before it goes.
 */
#include "client/net/SFSManager.h"

#include "client/core/GlobalData.h"
#include "client/core/KeepFirst.h"
#include "client/core/Network.h"
#include "client/core/PlatformHooks.h"
#include "client/core/UserManager.h"
#include "client/net/ConnectionTrouble.h"
#include "client/net/NetworkManager.h"
#include "client/net/ResponseDispatcher.h"
#include "client/net/owners/ICatalogueStore.h"
#include "client/net/owners/ILobbyMenu.h"
#include "client/record/RoomClock.h"
#include "client/record/VisitRecorder.h"
#include "client/ui/LoadLevel.h"
#include "client/ui/Loading.h"
#include "client/ui/MessageBox.h"
#include "engine/app/App.h"
#include "engine/object/GameObject.h"
#include "platform/log/Log.h"

#include <limits>

namespace finshot {

using platform::gameclient::Event;
using platform::gameclient::EventType;
using platform::gameclient::GameClient;

GameClient& SFSManager::sfs() {
    static GameClient client;
    return client;
}

void SFSManager::Awake() {
    // A later copy stops here, so it never registers a second set of listeners that would handle
    // every event twice.
    if (!KeepFirst(instance, *this)) return;
    Init();
}

void SFSManager::OnDestroy() {
    // A rejected copy is destroyed too; without this test it would clear the invitation links and
    // the instance pointer of the session still in use.
    if (instance != this) return;
    RemoveListeners();
    MessageBox::inviteLinks = {};
    instance = nullptr;
}

void SFSManager::Init() {
    cfg.host = Network::GameServerProxyIP();
    const auto port = Network::GameServerProxyPort();
    // The range is checked before narrowing to 16 bits: 70000 would otherwise wrap to 4464 and
    // look like a usable port. A missing or out-of-range value leaves port 0 and a warning.
    if (port && *port > 0 && *port <= std::numeric_limits<std::uint16_t>::max()) {
        cfg.port = static_cast<std::uint16_t>(*port);
    } else {
        cfg.port = 0;
        log::Warn("the server directory has no usable game-server port ('{}')", Network::GameServerProxy());
    }
    cfg.zone = zoneName;

#ifndef NDEBUG
    sfs().SetDebug(true);
#endif

    auto& client = sfs();
    // Each listener captures this component, so its id is kept with its type for RemoveListeners.
    // A type added here also needs a case in Deliver.
    for (EventType type : {EventType::Connection, EventType::ConnectionLost, EventType::Login, EventType::Logout,
                           EventType::RoomJoin, EventType::ExtensionResponse, EventType::PingPong,
                           EventType::UserEnterRoom, EventType::LoginError, EventType::RoomJoinError})
        listeners_.emplace_back(type, client.AddEventListener(type, [this](const Event& e) { Deliver(e); }));

    // The arena invitation of the message box asks the session what it needs.
    MessageBox::inviteLinks.playerLoggedIn = [] { return ILobbyMenu::Instance && ILobbyMenu::Instance->IsLoggedIn(); };
    // The links look the session up at call time instead of capturing it, so with no session this
    // one answers false and the request below does nothing.
    MessageBox::inviteLinks.inLobby = [] { return instance && instance->isLobby; };
    MessageBox::inviteLinks.validateRequest = [](const std::string& roomName, int bet) {
        if (instance) instance->VALID_REQUEST_ARENA(roomName, bet);
    };
}

// Every event is recorded as it arrives, before any handler acts on it, so the requests a
// handler sends come after what caused them.
void SFSManager::Deliver(const Event& e) {
    client::record::RoomClock::Heard(e);
    if (auto* recorder = client::record::VisitRecorder::Current()) recorder->Heard(e);
    switch (e.type) {
        case EventType::Connection: return OnConnection(e);
        case EventType::ConnectionLost: return OnDisconnected(e);
        case EventType::Login: return OnLogIn(e);
        case EventType::Logout: return OnLogOut(e);
        case EventType::RoomJoin: return OnJoinRoom(e);
        case EventType::ExtensionResponse: return OnExtensionRespone(e.cmd, e.params);
        case EventType::PingPong: return OnPingPong(e);
        case EventType::UserEnterRoom: return OnEnterRoom(e);
        // Listened for so that the room clock and the recorder hear these errors; the session
        // itself takes no further step.
        case EventType::LoginError:
        case EventType::RoomJoinError: return;
    }
}

void SFSManager::RemoveListeners() {
    for (const auto& [type, id] : listeners_) sfs().RemoveEventListener(type, id);
    listeners_.clear();
}

void SFSManager::Update() {
    // The recorder's frame is marked before the frame's events are delivered, so they fall after
    // the mark.
    if (auto* recorder = client::record::VisitRecorder::Current()) recorder->Frame();
    if (eventSource)
        eventSource(*this);
    else
        sfs().ProcessEvents();
}

void SFSManager::OnApplicationQuit() {
    if (instance != this) return;
    auto& client = sfs();
    // Listeners go first, so the disconnect below cannot reach OnDisconnected and start loading
    // the menu while the application quits. The logout is sent while the connection may still be
    // open.
    client.RemoveAllEventListeners();
    listeners_.clear();
    client.SendLogout();
    if (client.IsConnected()) client.Disconnect();
}

void SFSManager::Login() {
    if (eventSource) return;  // a replay: nothing may reach a server
    if (!sfs().IsConnected()) {
        sfs().Connect(cfg.host, cfg.port);
        // The zone login is not sent yet: OnConnection sends it once the connection event arrives.
        return;
    }
    SendZoneLogin();
}

void SFSManager::SendZoneLogin() { sfs().SendLogin(UserManager::UserName.value_or(""), "", zoneName); }

void SFSManager::OnConnection(const Event& e) {
    // A failure event counts only if the client is really unconnected; otherwise the login goes
    // ahead.
    if (!e.success && !sfs().IsConnected()) {
        ConnectionTrouble::Report("game server", cfg.host + ":" + std::to_string(cfg.port), e.errorMessage);
        return;
    }
    SendZoneLogin();
}

void SFSManager::OnLogIn(const Event&) {
    sfs().SendJoinRoom(defaultRoom);
    sfs().EnableLagMonitor(true);
}

void SFSManager::OnJoinRoom(const Event& e) {
    // An event without a room changes nothing. The flags below are set even when no NetworkManager
    // exists; only storing the room is skipped.
    if (!e.room) return;
    const auto& name = e.room->name;
    auto* rooms = NetworkManager::instance;
    if (name == defaultRoom) {
        if (rooms) rooms->CurrentRoom = sfs().GetRoomByName(name);
        isLogInSfs = true;
        isLobby = true;
    }
    if (e.room->group == "arena") {
        if (rooms) rooms->ArenaRoom = sfs().GetRoomByName(name);
        isLobby = false;
    }
    if (!rooms) log::Warn("room '{}' joined but there is no NetworkManager to keep it", name);
}

// Halves the round trip to estimate one way, dropping any fraction: 85 ms gives 42.
void SFSManager::OnPingPong(const Event& e) { clientServerLag = e.lagValue / 2; }

void SFSManager::OnLogOut(const Event&) {
    if (ILobbyMenu::Instance) ILobbyMenu::Instance->LogOutSuccess();
}

void SFSManager::OnEnterRoom(const Event&) {}

void SFSManager::OnDisconnected(const Event& e) {
    log::Info("game server connection lost ({})", e.reason);
    // Told first, so whoever waits for an answer hears of the loss before the move to the menu
    // scene begins.
    OnConnectionLost.Invoke();
    if (LoadLevel::Instance) LoadLevel::Instance->HideLoadingPanel();
    if (ICatalogueStore::Instance) {
        ICatalogueStore::Instance->SendUpdateMission();
        ICatalogueStore::Instance->isKick = true;
    }
    if (LoadLevel::Instance) {
        LoadLevel::Instance->ShowLoadingPanel(GlobalData::sceneMenu, "");
    } else {
        log::Warn("no loading panel; loading '{}' directly", GlobalData::sceneMenu);
        engine::App::Current().scenes().LoadScene(GlobalData::sceneMenu);
    }
}

// The dispatcher was registered first, so it hears every command before the components
// that listen for one command themselves.
void SFSManager::OnExtensionRespone(const std::string& cmd, const platform::typed::Object& params) {
    ResponseDispatcher::Dispatch(cmd, params);
    commandListeners_.Invoke(cmd, params);
    OnCommandHandled.Invoke(cmd, params);
}

void SFSManager::ResponseCode(const std::string& cmd, const platform::typed::Object& obj) {
    ResponseDispatcher::ResponseCode(cmd, obj);
}

// The list is static, so components can register before a session exists and stay registered after
// one is destroyed. Keep the returned handler: RemoveCommandListener needs it.
SFSManager::CommandHandler SFSManager::AddCommandListener(CommandHandler handler) {
    return commandListeners_.Add(std::move(handler));
}

void SFSManager::RemoveCommandListener(const CommandHandler& handler) { commandListeners_.Remove(handler); }

void SFSManager::HideLoading() {
    if (Loading::instance) Loading::instance->Hide();
}

void SFSManager::LoadPage(MessageBoxCallBack button) {
    if (button != MessageBoxCallBack::OK) return;
    if (appIdentifier.empty()) {
        log::Warn("no app identifier is configured; no store listing to open");
        return;
    }
    // The hook is optional; where none is set, pressing OK opens nothing.
    if (PlatformHooks::OpenURL) PlatformHooks::OpenURL("market://details?id=" + appIdentifier);
}

}  // namespace finshot
