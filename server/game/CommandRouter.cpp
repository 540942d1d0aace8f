/*
 * Sorts each client message onto one of two roads and keeps a connection from having a second
 * message served before the first is done. Route first offers the message to ToRoomDirect, which
 * posts a room command to the room's shard; if that declines, the message is posted to the zone
 * strand, where OnZoneMessage and then Extension check the session's state before a handler runs.
 * Both roads carry a shared hold whose last copy resumes the transport, so work that must delay
 * the next message has to keep a copy. The command table is filled once in the constructor and
 * only read afterwards.
 */
#include "server/game/CommandRouter.h"

#include "server/game/ClientText.h"

#include "platform/log/Log.h"
#include "platform/wire/Actions.h"
#include "platform/wire/Replies.h"
#include "platform/wire/Requests.h"

namespace finshot::server::game {

namespace asio = boost::asio;
namespace wire = platform::wire;
using platform::typed::Type;

namespace {

constexpr std::size_t kMaxCommandName = 64;

// Lets the connection take its next message once the last copy of the hold is gone.
struct ServedHold {
    // Weak, so a hold still queued does not keep a closed connection's transport alive; if it is
    // already gone, there is nothing to resume.
    std::weak_ptr<Transport> transport;
    ~ServedHold() {
        if (auto t = transport.lock()) t->Resume();
    }
};

}  // namespace

// Wants a string "c" of 1 to 64 bytes without control characters, since the name is later written
// to the log. A name of 64 bytes passes and one of 65 gives none. An "r" of -1 leaves roomId
// empty, which the callers take as "no room named" and so skip their room check. A "p" that is not
// an object leaves the parameters at their default instead of failing the command.
std::optional<Command> ReadCommand(const platform::typed::Object& p) {
    if (p.TypeOf("c") != Type::UtfString) return std::nullopt;
    const std::string& name = p.GetUtfString("c");
    if (name.empty() || name.size() > kMaxCommandName || HasControl(name)) return std::nullopt;
    Command command;
    command.name = name;
    if (p.HasKey("r") && p.GetInt("r") >= 0) command.roomId = p.GetInt("r");
    if (p.TypeOf("p") == Type::Object) command.params = p.GetObject("p");
    return command;
}

CommandRouter::CommandRouter(ServerCore& core) : core_(core) {
    AddTokenCommands(commands_);
    AddLobbyCommands(commands_);
    AddRoomCommands(commands_);
    AddProgressionCommands(commands_);
    AddSkillCommands(commands_);
    AddChatCommands(commands_);
    AddArenaCommands(commands_);
    AddProfileCommands(commands_);
    AddShopCommands(commands_);
}

// The hold is made before either road is tried. When ToRoomDirect refuses a message without
// posting it, the local copy is the last one, and the connection resumes as soon as this returns.
// The message may be moved only after ToRoomDirect has declined it, because that method reads it
// by reference.
void CommandRouter::Route(const std::shared_ptr<Session>& session, wire::Message message) {
    auto served = std::make_shared<ServedHold>();
    served->transport = session->transport;
    Hold hold = std::move(served);
    if (ToRoomDirect(session, message, hold)) return;
    asio::post(core_.strand(), [self = core_.shared_from_this(), session, hold = std::move(hold), message = std::move(message)]() mutable {
        HoldScope scope(std::move(hold));
        self->router().OnZoneMessage(session, message);
    });
}

// False means nothing was posted and the zone strand must take the message; true means it is dealt
// with, even if it was refused. Returning false after posting would run the command twice.
bool CommandRouter::ToRoomDirect(const std::shared_ptr<Session>& session, const wire::Message& message, const Hold& hold) {
    // Looked up before it is read: what goes to the zone is read there.
    if (message.controller != wire::controller::kExtension || message.params.TypeOf("c") != Type::UtfString) return false;
    const auto it = commands_.find(message.params.GetUtfString("c"));
    if (it == commands_.end() || !it->second.room) return false;
    auto room = session->PlayRoom();
    if (!room || session->ended) return false;  // the zone logs and ignores it
    std::optional<Command> command = ReadCommand(message.params);
    if (!command) return false;
    // A command naming room 9 from a player seated in room 7 stops here; one that names no room
    // goes to the player's current room.
    if (command->roomId && *command->roomId != room->id()) {
        log::Warn("game: {}: \"{}\" sent to room {}, which the user is not in; ignored", session->Who(), command->name,
                  *command->roomId);
        return true;
    }
    const RoomHandler& handler = it->second.room;
    // The handler is captured by reference into the command table, so entries must not be replaced
    // or erased while tasks are queued. Room and session are shared pointers and outlive the wait
    // in the queue.
    asio::post(room->shard(), [room, session, hold, &handler, command = std::move(*command)] {
        HoldScope scope(hold);
        // Checked again on the shard, because the player may have lost the seat or the session may
        // have ended between the post and this run.
        if (!room->SeatOf(*session) || session->ended) {
            log::Info("game: {}: \"{}\" outside a seat ignored", session->Who(), command.name);
            return;
        }
        // An exception leaving a posted task would come out of the thread running the shard, so it
        // is caught here and costs only this command.
        try {
            handler(*room, *session, command);
        } catch (const std::exception& e) {
            log::Error("game: {}: \"{}\" failed: {}", session->Who(), command.name, e.what());
        }
    });
    return true;
}

void CommandRouter::OnZoneMessage(const std::shared_ptr<Session>& session, const wire::Message& message) {
    Session& s = *session;
    // Messages posted before the session ended or the server stopped can still arrive afterwards;
    // they are dropped here.
    if (s.ended || core_.stopped()) return;
    try {
        if (!s.handshaken && !(message.controller == wire::controller::kSystem && message.action == wire::action::kHandshake)) {
            log::Warn("game: closing {}: request (controller {}, action {}) before the handshake", s.Who(),
                      message.controller, message.action);
            // Set before the close, so that messages already on the strand fall to the check at
            // the top.
            s.ended = true;
            s.transport->Close(std::chrono::milliseconds(0));
            return;
        }
        if (message.controller == wire::controller::kExtension) return Extension(s, ReadCommand(message.params));
        switch (message.action) {
            case wire::action::kHandshake: return core_.Handshake(s, message.params);
            case wire::action::kLogin: return core_.Login(s, message.params);
            case wire::action::kLogout: return core_.Logout(s);
            case wire::action::kJoinRoom: return core_.JoinRoom(s, message.params);
            case wire::action::kLeaveRoom: return core_.LeaveRoom(s, message.params);
            case wire::action::kPingPong: return core_.Send(s, wire::PingPong());
            default:
                log::Info("game: {}: system request {} is not supported; ignored", s.Who(), message.action);
                return;
        }
    } catch (const std::exception& e) {
        // A fault in one request must not take the server down; the session stays as it was.
        log::Error("game: {}: request (controller {}, action {}) failed: {}", s.Who(), message.controller,
                   message.action, e.what());
    }
}

// The checks run in order: login, readable command, room, token, then table entry. The room test
// comes before the token test, which is why the lobby needs its own exception for a session still
// awaiting it.
void CommandRouter::Extension(Session& s, const std::optional<Command>& command) {
    if (!s.loggedIn) {
        log::Info("game: {}: extension request before login ignored", s.Who());
        return;
    }
    if (!command) {
        log::Warn("game: {}: extension request without a usable command name ignored", s.Who());
        return;
    }
    Zone& zone = core_.zone();
    const Room* room = zone.RoomOf(s.userId);
    if (command->roomId) {
        const std::int32_t roomId = *command->roomId;
        const bool lobbyToCome = s.awaitsLobby && roomId == zone.Lobby().id;  // the token check itself
        // A player waiting for or playing an arena keeps sending lobby requests to the lobby.
        const bool lobbyFromArena = room && room->kind == RoomKind::Arena && roomId == zone.Lobby().id;
        // With lobby 1 and the player in arena room 7, a command naming 1 or 7 passes and one
        // naming 9 is ignored. A player in no room passes only with the lobby's id while
        // awaitsLobby is set.
        if (!lobbyToCome && (!room || (room->id != roomId && !lobbyFromArena))) {
            log::Warn("game: {}: \"{}\" sent to room {}, which the user is not in; ignored", s.Who(), command->name, roomId);
            return;
        }
    }

    const auto it = commands_.find(command->name);
    // Before the token check an unknown name is refused just like a known one without beforeToken,
    // so the "unknown command" line below appears only for trusted sessions.
    if (!s.Trusted() && (it == commands_.end() || !it->second.beforeToken)) {
        log::Warn("game: {}: \"{}\" refused before the token check", s.Who(), command->name);
        return;
    }
    if (it == commands_.end()) {
        log::Info("game: {}: unknown command \"{}\" ignored", s.Who(), command->name);
        return;
    }
    const CommandEntry& entry = it->second;
    // In an arena room the entry's arena handler wins if it has one; otherwise the ordinary
    // handler serves there too. An entry with only a room handler ends at the test below when
    // ToRoomDirect found no play room.
    const CommandHandler& handler = room && room->kind == RoomKind::Arena && entry.arena ? entry.arena : entry.handler;
    if (!handler) {
        log::Info("game: {}: \"{}\" outside a room ignored", s.Who(), command->name);
        return;
    }
    log::Debug("game: {} sends \"{}\"", s.Who(), command->name);
    handler(core_, s, *command);
}

}  // namespace finshot::server::game
