// Arena commands: queueing for a stake, accepting an invitation, and the arena room's own
// "user_shoot" and "user_out_room", which reach the coin and gem rooms' handlers otherwise.
#include "server/game/ArenaPlay.h"
#include "server/game/ServerCore.h"

#include "platform/log/Log.h"

namespace finshot::server::game {

namespace {

bool InArenaRoom(ServerCore& core, const Session& s) {
    const Room* room = core.zone().RoomOf(s.userId);
    return room && room->kind == RoomKind::Arena;
}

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

CommandHandler ArenaOr(CommandHandler arena, CommandHandler other) {
    return [arena = std::move(arena), other = std::move(other)](ServerCore& core, Session& s, const Command& c) {
        if (InArenaRoom(core, s)) return arena(core, s, c);
        if (other) return other(core, s, c);
        log::Info("game: {}: \"{}\" outside a room ignored", s.Who(), c.name);
    };
}

}  // namespace

void AddArenaCommands(CommandTable& table) {
    table["user_request_arena"] = {RequestArena};
    table["valid_request_arena"] = {AcceptInvitation};
    // A coin or gem room's "user_shoot" is a room command and never gets here.
    table["user_shoot"].handler = ArenaOr([](ServerCore& core, Session& s, const Command& c) { core.arena().Shoot(s, c.params); },
                                          table["user_shoot"].handler);
    table["user_out_room"].handler = ArenaOr([](ServerCore& core, Session& s, const Command&) { core.arena().Out(s); },
                                             table["user_out_room"].handler);
}

}  // namespace finshot::server::game
