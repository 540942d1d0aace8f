#pragma once
// Where a client's message goes (private to this folder). A room command of a session seated
// in a coin or gem room goes from the connection's thread straight to that room's thread;
// everything else goes to the zone strand, system requests to the zone's own handlers and
// extension requests to the command table's handler for the kind of room the sender is in.
// Both roads read an extension request with the one ReadCommand.
#include "server/game/ServerCore.h"

#include <memory>
#include <optional>

namespace finshot::server::game {

class CommandRouter {
public:
    explicit CommandRouter(ServerCore& core);

    // On the connection's thread; the connection takes its next message once this one is served.
    void Route(const std::shared_ptr<Session>& session, platform::wire::Message message);

private:
    // A room command straight to the session's room; true when it went (or was refused there).
    bool ToRoomDirect(const std::shared_ptr<Session>& session, const platform::wire::Message& message, const Hold& hold);
    void OnZoneMessage(const std::shared_ptr<Session>& session, const platform::wire::Message& message);
    void Extension(Session& s, const std::optional<Command>& command);

    ServerCore& core_;
    CommandTable commands_;
};

// The command of an extension request; none without a usable command name. A negative room
// id counts as none.
std::optional<Command> ReadCommand(const platform::typed::Object& request);

}  // namespace finshot::server::game
