// Skills: the list of uses, starting and cancelling a use, picking the target of a lock.
#include "server/game/RoomPlay.h"
#include "server/game/ServerCore.h"
#include "server/game/SkillPlay.h"

#include "server/data/CatalogueSet.h"

#include "platform/log/Log.h"

#include <algorithm>
#include <cmath>

namespace finshot::server::game {

using platform::typed::Object;

namespace {

constexpr const char* kNoUses = "skill_failed_901";
constexpr const char* kNotInRoom = "skill_failed_902";
constexpr const char* kRunning = "skill_failed_903";
constexpr const char* kNoTarget = "skill_failed_904";
constexpr std::int64_t kTicksPerSecond = 50;

SkillUses Starting(const ServerCore& core, const SkillDef& def) {
    const std::int32_t uses = core.options().rooms.skillStartUses;
    return {def.skillId, uses >= 0 ? uses : def.startQuantity};
}

void ToRoom(ServerCore& core, const Room& room, const std::string& cmd, const Object& p) {
    for (std::int32_t uid : room.users)
        if (Session* s = core.FindUser(uid)) core.SendCommand(*s, cmd, p, room.id);
}

// The client shows a refusal's code in its message box when it comes as a pop-up.
void Refuse(ServerCore& core, Session& s, const char* code, const std::string& skillId) {
    log::Info("game: {}: skill \"{}\" refused ({})", s.Who(), skillId, code);
    Object p;
    p.PutText("code", code).PutInt("message_code", 0).PutUtfString("skillID", skillId);
    core.SendCommand(s, "private_popup", p);
}

std::string NameOf(ServerCore& core, GameRoom& play, std::int32_t userId) {
    if (const Seat* seat = play.SeatOf(userId)) return seat->userName;
    const Session* s = core.FindUser(userId);
    return s ? s->userName : std::string();
}

// The room's fish speed from the tick named on: the clients change theirs at that very step.
void PutSpeed(Object& p, const GameRoom& play) {
    const SpeedChange c = play.LastSpeedChange();
    p.PutLong("speedTick", c.tick).PutFloat("speed", c.multiplier);
}

// "request_skill" {"skillID"}: one use spent in the store, then "res_StartSkill" to the room
// and the new list to the user. Refused, with nothing spent, outside a room, without uses or
// while the user's same skill runs.
void RequestSkill(ServerCore& core, Session& s, const Command& c) {
    const std::string& skillId = c.params.GetUtfString("skillID");
    const SkillDef* def = core.catalogues().FindSkill(skillId);
    if (!def) return Refuse(core, s, kNoUses, skillId);
    Seat* seat = nullptr;
    GameRoom* play = core.play().RoomOf(s, &seat);
    const Room* room = core.zone().RoomOf(s.userId);
    if (!play || !room) return Refuse(core, s, kNotInRoom, skillId);
    if (play->Runs(s.userId, skillId)) return Refuse(core, s, kRunning, skillId);
    const auto left = core.storage().UseSkill(*s.account, Starting(core, *def));
    if (!left) {
        if (left.error() != StoreError::InsufficientBalance)
            log::Error("game: {}: skill use not stored: {}", s.Who(), ErrorText(left.error()));
        Refuse(core, s, kNoUses, skillId);
        return SendSkillList(core, s);
    }
    const auto use = play->StartSkill(s.userId, skillId, def->fishSpeedMultiplier, def->timeInSeconds * kTicksPerSecond);
    if (!use) return Refuse(core, s, kRunning, skillId);  // cannot happen: checked above on this strand
    Object p;
    p.PutUtfString("skillID", skillId).PutUtfString("username", seat->userName).PutLong("timeInSeconds", def->timeInSeconds);
    PutSpeed(p, *play);
    ToRoom(core, *room, "res_StartSkill", p);
    log::Info("game: {} uses skill {} in \"{}\", {} left", s.Who(), skillId, room->name, *left);
    SendSkillList(core, s);
}

// "request_cancel_skill" {"skillID"}: the use ends now; nothing is given back.
void CancelSkill(ServerCore& core, Session& s, const Command& c) {
    GameRoom* play = core.play().RoomOf(s);
    const Room* room = core.zone().RoomOf(s.userId);
    if (!play || !room) return;
    if (const auto use = play->EndSkill(s.userId, c.params.GetUtfString("skillID"))) SendSkillEnd(core, *room, *play, *use);
}

// "chooseTarget" {"fishId"}: while a targeted skill of the user runs, the user's bullets
// strike only that fish; the room hears "res_chooseTarget" {"user", "fishId"}.
void ChooseTarget(ServerCore& core, Session& s, const Command& c) {
    Seat* seat = nullptr;
    GameRoom* play = core.play().RoomOf(s, &seat);
    const Room* room = core.zone().RoomOf(s.userId);
    if (!play || !room) return;
    const bool targeted = std::any_of(core.catalogues().Skills().begin(), core.catalogues().Skills().end(),
                                      [&](const SkillDef& d) { return d.needsTarget && play->Runs(s.userId, d.skillId); });
    const std::string& fishId = c.params.GetUtfString("fishId");
    if (!targeted || !play->Lock(s.userId, fishId)) {
        log::Info("game: {}: target \"{}\" refused", s.Who(), fishId);
        Object p;
        p.PutInt("message_code", 0).PutText("code", kNoTarget).PutUtfString("user", seat->userName).PutUtfString("fishId", fishId);
        return core.SendCommand(s, "res_chooseTarget", p);
    }
    Object p;
    p.PutInt("message_code", 1).PutUtfString("user", seat->userName).PutUtfString("fishId", fishId);
    ToRoom(core, *room, "res_chooseTarget", p);
}

}  // namespace

void SendSkillList(ServerCore& core, Session& s) {
    if (!s.account) return;
    std::vector<SkillUses> starting;
    for (const SkillDef& d : core.catalogues().Skills()) starting.push_back(Starting(core, d));
    const auto stock = core.storage().SkillStock(*s.account, starting);
    if (!stock) {
        log::Error("game: {}: skill stock unreadable: {}", s.Who(), ErrorText(stock.error()));
        return;
    }
    platform::typed::Array list;
    for (std::size_t i = 0; i < stock->size(); ++i) {
        const SkillDef& d = core.catalogues().Skills()[i];
        Object row;
        row.PutUtfString("skillId", d.skillId)
            .PutUtfString("skillName", d.skillName)
            .PutInt("quantity", (*stock)[i].uses)
            .PutUtfString("description", d.description)
            .PutLong("timeInSeconds", d.timeInSeconds);
        list.AddObject(std::move(row));
    }
    Object p;
    p.PutArray("listData", std::move(list));
    core.SendCommand(s, "res_listSkill", p);
}

void SendSkillEnd(ServerCore& core, const Room& room, GameRoom& play, const RunningSkill& use) {
    const SkillDef* def = core.catalogues().FindSkill(use.skillId);
    if (def && def->needsTarget) play.Unlock(use.userId);
    Object p;
    p.PutUtfString("skillID", use.skillId).PutUtfString("username", NameOf(core, play, use.userId));
    PutSpeed(p, play);
    ToRoom(core, room, "res_EndSkill", p);
}

void EndSkillsOf(ServerCore& core, Session& s, const Room& room, GameRoom& play) {
    for (const RunningSkill& use : play.EndSkillsOf(s.userId)) SendSkillEnd(core, room, play, use);
}

void AddSkillCommands(CommandTable& table) {
    table["request_skill"] = {RequestSkill};
    table["request_cancel_skill"] = {CancelSkill};
    table["chooseTarget"] = {ChooseTarget};
}

}  // namespace finshot::server::game
