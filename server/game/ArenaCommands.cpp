// Arena commands: queueing for a stake, accepting an invitation, and the arena room's own
// "user_shoot" and "user_out_room".
#include "server/game/ArenaPlay.h"
#include "server/game/ServerCore.h"

#include "platform/log/Log.h"

namespace finshot::server::game {

namespace {

// "user_request_arena" {"bet"}.
void RequestArena(ServerCore& core, Session& s, const Command& c) { core.arena().Request(s, c.params.GetInt("bet")); }

// "valid_request_arena" {"Room_Name", "bet"}: the invited group of that stake, while it forms.
void AcceptInvitation(ServerCore& core, Session& s, const Command& c) {
    const std::string& room = c.params.GetUtfString("Room_Name");
    if (room.empty()) {
        log::Info("game: {}: arena invitation accepted without a room", s.Who());
        return core.arena().Request(s, c.params.GetInt("bet"), "-");
    }
    core.arena().Request(s, c.params.GetInt("bet"), room);
}

}  // namespace

void AddArenaCommands(CommandTable& table) {
    table["user_request_arena"] = {RequestArena};
    table["valid_request_arena"] = {AcceptInvitation};
    table["user_shoot"].arena = [](ServerCore& core, Session& s, const Command& c) { core.arena().Shoot(s, c.params); };
    table["user_out_room"].arena = [](ServerCore& core, Session& s, const Command&) { core.arena().Out(s); };
}

}  // namespace finshot::server::game
