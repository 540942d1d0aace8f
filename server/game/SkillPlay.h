#pragma once
// Skill messages other command files need (private to this folder).
#include "server/game/GameRoom.h"
#include "server/game/Room.h"
#include "server/game/Session.h"

namespace finshot::server::game {

class ServerCore;

// "res_listSkill" with the account's uses of every skill.
void SendSkillList(ServerCore& core, Session& s);
// "res_EndSkill" of `use` to the room; its target lock goes with it.
void SendSkillEnd(ServerCore& core, const Room& room, GameRoom& play, const RunningSkill& use);
// Ends every use of the session's user in `room` (leaving, disconnecting).
void EndSkillsOf(ServerCore& core, Session& s, const Room& room, GameRoom& play);

}  // namespace finshot::server::game
