#include "platform/gameclient/GameClient.h"

#include "platform/gameclient/Connection.h"
#include "platform/log/Log.h"
#include "platform/typed/Value.h"
#include "platform/wire/Actions.h"
#include "platform/wire/ErrorCodes.h"
#include "platform/wire/PasswordHash.h"
#include "platform/wire/RoomData.h"
#include "platform/wire/Requests.h"

#include <algorithm>
#include <map>
#include <vector>

namespace platform::gameclient {

namespace wa = wire::action;
using detail::Inbound;

namespace {

// Leaves isJoined and users at their defaults, false and empty; UpsertRoom() carries both over
// when the room is already known.
Room ToRoom(const wire::RoomData& d) {
    Room r;
    r.id = d.id;
    r.name = d.name;
    r.group = d.group;
    r.isGame = d.isGame;
    r.isHidden = d.isHidden;
    r.isPasswordProtected = d.isPasswordProtected;
    r.userCount = d.userCount;
    r.maxUsers = d.maxUsers;
    r.spectatorCount = d.spectatorCount;
    r.maxSpectators = d.maxSpectators;
    return r;
}

// Callers pass -1 as myId while our own id is unknown, which leaves isItMe false for every id
// other than -1.
User ToUser(const wire::UserData& d, std::int32_t myId) {
    return User{d.id, d.name, d.privilege, d.playerId, d.id == myId};
}

std::string Describe(const wire::Message& m) {
    // The login password field never reaches the log, hashed or not.
    if (m.controller == wire::controller::kSystem && m.action == wa::kLogin && m.params.HasKey("pw")) {
        // The mask goes into a copy because Send() passes the same message on to the connection
        // after logging it; masking the original would send the asterisks as the password.
        typed::Object shown = m.params;
        shown.PutUtfString("pw", "***");
        return "c=" + std::to_string(m.controller) + " a=" + std::to_string(m.action) + " " + shown.ToJson();
    }
    return "c=" + std::to_string(m.controller) + " a=" + std::to_string(m.action) + " " + m.params.ToJson();
}

}  // namespace

struct GameClient::Impl {
    explicit Impl(const ClientOptions& options) : connection(options) {}

    // ---- rooms and users: owner thread only, updated as events are delivered ----

    Room* FindRoom(std::int32_t id) {
        for (auto& r : rooms)
            if (r.id == id) return &r;
        return nullptr;
    }
    const Room* FindRoom(const std::string& name) const {
        for (const auto& r : rooms)
            if (r.name == name) return &r;
        return nullptr;
    }

    // Adds the room or refreshes the known one with the same id, so an id appears once in the
    // list. The returned reference points into the rooms vector and is good only until rooms are
    // next added or removed.
    Room& UpsertRoom(const wire::RoomData& data) {
        Room fresh = ToRoom(data);
        if (Room* known = FindRoom(data.id)) {
            // Fresh data starts as not joined and without users, so both are taken from the old
            // entry before it is overwritten. Without this, a repeated room announcement would
            // make a joined room look left.
            fresh.isJoined = known->isJoined;
            fresh.users = std::move(known->users);
            *known = std::move(fresh);
            return *known;
        }
        rooms.push_back(std::move(fresh));
        return rooms.back();
    }

    // Ends the session but not the connection: the logout reply and a lost connection both come
    // through here. Listeners stay registered, so they also serve the next login.
    void Forget() {
        rooms.clear();
        me.reset();
        lastJoined = -1;
        loggedIn = false;
    }

    bool Send(const wire::Message& m, const char* what) {
        if (debug) finshot::log::Info("gameclient -> {}", Describe(m));
        std::string error;
        if (connection.Send(m, error)) return true;
        // After the link dropped (or while the app shuts down) a request left behind is expected.
        if (!connection.IsConnected())
            finshot::log::Debug("gameclient: {} not sent: {}", what, error);
        else
            finshot::log::Warn("gameclient: {} not sent: {}", what, error);
        return false;
    }

    // ---- turning what the connection queued into events ----

    std::optional<Event> Interpret(Inbound& item) {
        Event e;
        switch (item.kind) {
            case Inbound::Kind::Connected:
                e.type = EventType::Connection;
                e.success = true;
                return e;
            case Inbound::Kind::ConnectFailed:
                e.type = EventType::Connection;
                e.errorCode = item.errorCode;
                e.errorMessage = item.detail;
                finshot::log::Warn("gameclient: connection failed: {}", item.detail);
                return e;
            case Inbound::Kind::Lost:
                // The state is cleared before the event is built, so a ConnectionLost listener
                // already finds IsLoggedIn() false and the room list empty. What it needs to know
                // about the old session it must have kept itself.
                Forget();
                e.type = EventType::ConnectionLost;
                e.reason = item.reason;
                e.errorMessage = item.detail;
                finshot::log::Info("gameclient: connection lost ({}) {}", item.reason, item.detail);
                return e;
            case Inbound::Kind::Lag:
                e.type = EventType::PingPong;
                e.lagValue = item.lag;
                return e;
            case Inbound::Kind::Message:
                if (debug) finshot::log::Info("gameclient <- {}", Describe(item.message));
                return item.message.controller == wire::controller::kExtension ? Extension(item.message)
                                                                                : System(item.message);
        }
        return std::nullopt;
    }

    // Handles replies and pushes from server extensions. A message needs a non-empty string under
    // "c" to become an event, since listeners tell extension messages apart by cmd.
    std::optional<Event> Extension(wire::Message& m) {
        if (m.params.TypeOf("c") != typed::Type::UtfString || m.params.GetUtfString("c").empty()) {
            finshot::log::Warn("gameclient: extension message without a command name dropped");
            return std::nullopt;
        }
        Event e;
        e.type = EventType::ExtensionResponse;
        e.cmd = m.params.GetUtfString("c");
        e.params = m.params.GetObject("p");
        // A room id that is not in the list leaves e.room empty but does not stop the event. The
        // room is copied, so the event keeps its contents even if a listener's later calls change
        // the list.
        if (m.params.HasKey("r"))
            if (const Room* r = FindRoom(m.params.GetInt("r"))) e.room = *r;
        return e;
    }

    // Fills in the error part of a refusal. The caller picks the event type and returns right
    // after, so a refused login or join leaves the rooms, our user and loggedIn as they were.
    static void Refused(Event& e, const typed::Object& p) {
        e.errorCode = p.GetInt("ec");
        e.errorMessage = wire::ErrorText(e.errorCode, p.GetUtfStringArray("ep"));
    }

    // Applies a system message to the session state. Returning nullopt means that no listener is
    // told: added and removed rooms, changed counts and leaving users only show up when the owner
    // next asks for the room.
    std::optional<Event> System(const wire::Message& m) {
        const typed::Object& p = m.params;
        Event e;
        switch (m.action) {
            case wa::kLogin: {
                // The presence of "ec" is what marks a refusal; the same action number carries
                // both outcomes.
                if (p.HasKey("ec")) {
                    e.type = EventType::LoginError;
                    Refused(e, p);
                    return e;
                }
                if (!p.HasKey("rl")) finshot::log::Warn("gameclient: login reply without a room list");
                // A login replaces the whole list, so rooms from an earlier session cannot linger.
                // Entries that RoomFromArray() cannot read are left out without failing the login.
                rooms.clear();
                for (const auto& v : p.GetArray("rl").Items())
                    if (auto room = wire::RoomFromArray(v.GetArray())) UpsertRoom(*room);
                // This must be set before users are converted by later messages, because ToUser()
                // finds our own entry by comparing with this id.
                me = User{p.GetInt("id"), p.GetUtfString("un"), p.GetShort("pi"), 0, true};
                loggedIn = true;
                e.type = EventType::Login;
                e.zone = p.GetUtfString("zn");
                e.user = me;
                e.params = p.GetObject("p");
                return e;
            }
            case wa::kLogout:
                Forget();
                // Logging out does not close the connection, so the ping timer has to be stopped
                // here explicitly.
                connection.StopLagMonitor();
                e.type = EventType::Logout;
                e.zone = p.GetUtfString("zn");
                return e;
            case wa::kJoinRoom: {
                if (p.HasKey("ec")) {
                    e.type = EventType::RoomJoinError;
                    Refused(e, p);
                    return e;
                }
                const auto data = wire::RoomFromArray(p.GetArray("r"));
                if (!data) {
                    finshot::log::Warn("gameclient: join reply without a usable room dropped");
                    return std::nullopt;
                }
                Room& room = UpsertRoom(*data);
                room.isJoined = true;
                // UpsertRoom() kept the user list from an earlier stay. It is emptied first so
                // that the list in this reply replaces it instead of being appended to it.
                room.users.clear();
                const std::int32_t myId = me ? me->id : -1;
                for (const auto& v : p.GetArray("ul").Items())
                    if (auto user = wire::UserFromArray(v.GetArray())) room.users.push_back(ToUser(*user, myId));
                lastJoined = room.id;
                e.type = EventType::RoomJoin;
                e.room = room;
                return e;
            }
            case wa::kRoomAdded:
                if (auto data = wire::RoomFromArray(p.GetArray("r"))) UpsertRoom(*data);
                return std::nullopt;
            case wa::kUserEnterRoom: {
                Room* room = FindRoom(p.GetInt("r"));
                const auto data = wire::UserFromArray(p.GetArray("u"));
                if (!room || !data) return std::nullopt;  // rooms we do not know are not ours to track
                const User user = ToUser(*data, me ? me->id : -1);
                // A user already listed is overwritten in place, so a repeated enter message for
                // id 7 leaves one entry for 7, with the newer data. userCount is not touched here;
                // it follows the server's count messages.
                auto it = std::find_if(room->users.begin(), room->users.end(),
                                       [&](const User& u) { return u.id == user.id; });
                if (it != room->users.end())
                    *it = user;
                else
                    room->users.push_back(user);
                e.type = EventType::UserEnterRoom;
                e.room = *room;
                e.user = user;
                return e;
            }
            case wa::kUserCountChange:
                if (Room* room = FindRoom(p.GetInt("r"))) {
                    room->userCount = p.GetShort("uc");
                    room->spectatorCount = p.GetShort("sc");
                }
                return std::nullopt;
            case wa::kUserLost:
                // A lost user is gone from the whole zone, so every room is searched, whereas an
                // exit message below names a single room.
                for (auto& room : rooms) std::erase_if(room.users, [&](const User& u) { return u.id == p.GetInt("u"); });
                return std::nullopt;
            case wa::kRoomRemoved:
                std::erase_if(rooms, [&](const Room& r) { return r.id == p.GetInt("r"); });
                // Without this, lastJoined would keep the id of a room that no longer exists, and
                // a later room given the same id would pass for the last joined one.
                if (lastJoined == p.GetInt("r")) lastJoined = -1;
                return std::nullopt;
            case wa::kUserExitRoom:
                if (Room* room = FindRoom(p.GetInt("r"))) {
                    const std::int32_t id = p.GetInt("u");
                    std::erase_if(room->users, [&](const User& u) { return u.id == id; });
                    // When we are the one leaving, the room stays in the list and can still be
                    // found by name or id; only its joined mark goes.
                    if (me && id == me->id) room->isJoined = false;
                }
                return std::nullopt;
            default:
                finshot::log::Debug("gameclient: system action {} ignored", m.action);
                return std::nullopt;
        }
    }

    void Deliver(const Event& e) {
        auto it = listeners.find(e.type);
        if (it == listeners.end()) return;
        // A listener may add or remove listeners; each one still registered when its turn
        // comes runs, in registration order.
        const auto snapshot = it->second;
        for (const auto& entry : snapshot) {
            const auto& now = listeners[e.type];
            const bool still = std::any_of(now.begin(), now.end(), [&](const auto& l) { return l.first == entry.first; });
            if (still) entry.second(e);
        }
    }

    detail::Connection connection;
    bool debug = false;
    bool processing = false;
    // Ids are handed out in rising order across all event types and not reused, so Deliver() can
    // tell a removed listener from one added later.
    ListenerId nextListener = 1;
    std::map<EventType, std::vector<std::pair<ListenerId, Listener>>> listeners;
    std::vector<Room> rooms;
    std::optional<User> me;
    // -1 means that no room was joined yet or that the last one was removed.
    std::int32_t lastJoined = -1;
    bool loggedIn = false;
};

GameClient::GameClient(ClientOptions options) : impl_(std::make_unique<Impl>(options)) {}
GameClient::~GameClient() = default;

void GameClient::SetDebug(bool enabled) { impl_->debug = enabled; }

ListenerId GameClient::AddEventListener(EventType type, Listener listener) {
    const ListenerId id = impl_->nextListener++;
    impl_->listeners[type].emplace_back(id, std::move(listener));
    return id;
}

// An unknown type or id is ignored. Calling this from inside a listener works because Deliver()
// iterates over a copy.
void GameClient::RemoveEventListener(EventType type, ListenerId id) {
    auto it = impl_->listeners.find(type);
    if (it != impl_->listeners.end()) std::erase_if(it->second, [&](const auto& l) { return l.first == id; });
}

void GameClient::RemoveAllEventListeners() { impl_->listeners.clear(); }

void GameClient::Connect(const std::string& host, std::uint16_t port) { impl_->connection.Connect(host, port); }
void GameClient::Disconnect() { impl_->connection.Close(); }
bool GameClient::IsConnected() const { return impl_->connection.IsConnected(); }

bool GameClient::SendLogin(const std::string& userName, const std::string& password, const std::string& zone,
                           const std::optional<typed::Object>& params) {
    // loggedIn turns true when the login reply is processed, not when the request goes out.
    if (impl_->loggedIn) {
        finshot::log::Warn("gameclient: already logged in; login not sent");
        return false;
    }
    if (zone.empty()) {
        finshot::log::Warn("gameclient: login needs a zone; not sent");
        return false;
    }
    // The field depends on the current connection's token as well as the password, so it is built
    // for each login and not stored.
    const std::string field = wire::LoginPasswordField(impl_->connection.Token(), password);
    return impl_->Send(wire::LoginRequest(zone, userName, field, params), "login");
}

bool GameClient::SendJoinRoom(const std::string& roomName) {
    if (!impl_->loggedIn) {
        finshot::log::Warn("gameclient: not logged in; join of {} not sent", roomName);
        return false;
    }
    return impl_->Send(wire::JoinRoomRequest(roomName), "join room");
}

bool GameClient::SendLogout() {
    if (!impl_->loggedIn) {
        finshot::log::Debug("gameclient: not logged in; logout not sent");
        return false;
    }
    return impl_->Send(wire::LogoutRequest(), "logout");
}

// Unlike join and logout, this does not ask for a login first; beyond the command name, only the
// connection's own checks apply. Just the id of request.room is used, and -1 goes out when there
// is no room.
bool GameClient::SendExtensionRequest(const ExtensionRequest& request) {
    if (request.command.empty()) {
        finshot::log::Warn("gameclient: extension request without a command name not sent");
        return false;
    }
    return impl_->Send(wire::ExtensionRequest(request.command, request.params, request.room ? request.room->id : -1),
                       request.command.c_str());
}

// Switching off succeeds in any state, while switching on needs a login.
bool GameClient::EnableLagMonitor(bool enabled, std::chrono::milliseconds interval, std::size_t queueSize) {
    if (!enabled) {
        impl_->connection.StopLagMonitor();
        return true;
    }
    if (!impl_->loggedIn) {
        finshot::log::Warn("gameclient: the lag monitor runs only while logged in");
        return false;
    }
    impl_->connection.StartLagMonitor(interval, queueSize);
    return true;
}

// Returns a copy, so the caller's room does not follow later changes; ask again after
// ProcessEvents(). If two rooms share a name, the one listed first is returned.
std::optional<Room> GameClient::GetRoomByName(const std::string& name) const {
    if (const Room* r = impl_->FindRoom(name)) return *r;
    return std::nullopt;
}

std::optional<Room> GameClient::GetRoomById(std::int32_t id) const {
    if (const Room* r = impl_->FindRoom(id)) return *r;
    return std::nullopt;
}

std::optional<Room> GameClient::LastJoinedRoom() const { return GetRoomById(impl_->lastJoined); }
std::optional<User> GameClient::MySelf() const { return impl_->me; }
bool GameClient::IsLoggedIn() const { return impl_->loggedIn; }

// Drains once per call, so whatever arrives while listeners run waits for the next call. A
// listener must not destroy the client, because the loop and the guard below still use impl_ after
// it returns.
void GameClient::ProcessEvents() {
    if (impl_->processing) return;  // a listener calling in again waits for the next frame
    impl_->processing = true;
    // Clears the flag on every way out. If a listener throws, a flag left set would make all later
    // calls return at once.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{impl_->processing};
    for (auto& item : impl_->connection.Drain())
        if (auto e = impl_->Interpret(item)) impl_->Deliver(*e);
}

}  // namespace platform::gameclient
