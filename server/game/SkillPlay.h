#pragma once
// Skill messages other command files need (private to this folder). The senders run on the
// room thread; the stock and list helpers read the catalogues only.
#include "server/game/GameRoom.h"
#include "server/game/Session.h"

#include "server/store/Storage.h"

#include "platform/typed/Object.h"

#include <vector>

namespace finshot::server {
struct SkillDef;
class CatalogueSet;
}  // namespace finshot::server

namespace finshot::server::game {

class RoomContext;
class ServerCore;

// The uses an account without a stock of the skill begins with; every skill's, in catalogue order.
SkillUses StartingUses(const ServerCore& core, const SkillDef& def);
std::vector<SkillUses> StartingStock(const ServerCore& core);
// "res_listSkill"'s params from the stock of every skill, in catalogue order.
platform::typed::Object SkillListObject(const CatalogueSet& catalogues, const std::vector<SkillUses>& stock);

// "res_listSkill" with the account's uses of every skill.
void SendSkillList(RoomContext& room, Session& s);
// "res_EndSkill" of `use` to the room; its target lock goes with it.
void SendSkillEnd(RoomContext& room, const RunningSkill& use);
// Ends every use of the session's user in the room (leaving, disconnecting).
void EndSkillsOf(RoomContext& room, Session& s);

}  // namespace finshot::server::game
