#pragma once
// Skill messages other command files need (private to this folder). Room thread only.
#include "server/game/GameRoom.h"
#include "server/game/Session.h"

namespace finshot::server::game {

class RoomContext;

// "res_listSkill" with the account's uses of every skill.
void SendSkillList(RoomContext& room, Session& s);
// "res_EndSkill" of `use` to the room; its target lock goes with it.
void SendSkillEnd(RoomContext& room, const RunningSkill& use);
// Ends every use of the session's user in the room (leaving, disconnecting).
void EndSkillsOf(RoomContext& room, Session& s);

}  // namespace finshot::server::game
