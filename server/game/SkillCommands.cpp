// Skills: the list of uses, starting and cancelling a use, picking the target of a lock.
#include "server/game/RoomContext.h"
#include "server/game/ServerCore.h"
#include "server/game/SkillPlay.h"

#include "server/data/CatalogueSet.h"

#include "model/motion/PlayField.h"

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
constexpr std::int64_t kTicksPerSecond = model::kStepsPerSecond;

// The client shows a refusal's code in its message box when it comes as a pop-up.
void Refuse(RoomContext& room, Session& s, const char* code, const std::string& skillId) {
    log::Info("game: {}: skill \"{}\" refused ({})", s.Who(), skillId, code);
    Object p;
    p.PutText("code", code).PutInt("message_code", 0).PutUtfString("skillID", skillId);
    room.Send(s, "private_popup", p);
}

// The room's fish speed from the tick named on: the clients change theirs at that very step.
void PutSpeed(Object& p, const GameRoom& play) {
    const SpeedChange c = play.LastSpeedChange();
    p.PutLong("speedTick", c.tick).PutFloat("speed", c.multiplier);
}

// "request_skill" {"skillID"}: one use spent in the store, then "res_StartSkill" to the room
// and the new list to the user. Refused, with nothing spent, without uses or while the
// user's same skill runs.
void RequestSkill(RoomContext& room, Session& s, const Command& c) {
    const std::string skillId = c.params.GetUtfString("skillID");
    const SkillDef* def = room.core().catalogues().FindSkill(skillId);
    if (!def) return Refuse(room, s, kNoUses, skillId);
    if (room.play().Runs(s.userId, skillId)) return Refuse(room, s, kRunning, skillId);
    room.Store(s, [a = *s.account, starting = StartingUses(room.core(), *def)](Storage& st) { return st.UseSkill(a, starting); },
               [def, skillId](RoomContext& room, Session& s, StoreResult<std::int32_t> left) {
                   if (!left) {
                       if (left.error() != StoreError::InsufficientBalance)
                           log::Error("game: {}: skill use not stored: {}", s.Who(), ErrorText(left.error()));
                       Refuse(room, s, kNoUses, skillId);
                       return SendSkillList(room, s);
                   }
                   GameRoom& play = room.play();
                   const auto use = play.StartSkill(s.userId, skillId, def->fishSpeedMultiplier, def->timeInSeconds * kTicksPerSecond);
                   if (!use) return Refuse(room, s, kRunning, skillId);  // cannot happen: one request of the user at a time
                   Object p;
                   p.PutUtfString("skillID", skillId).PutUtfString("username", room.SeatOf(s)->userName).PutLong("timeInSeconds", def->timeInSeconds);
                   PutSpeed(p, play);
                   room.ToRoom("res_StartSkill", p);
                   log::Info("game: {} uses skill {} in \"{}\", {} left", s.Who(), skillId, room.name(), *left);
                   SendSkillList(room, s);
               });
}

// "request_cancel_skill" {"skillID"}: the use ends now; nothing is given back.
void CancelSkill(RoomContext& room, Session& s, const Command& c) {
    if (const auto use = room.play().EndSkill(s.userId, c.params.GetUtfString("skillID"))) SendSkillEnd(room, *use);
}

// "chooseTarget" {"fishId"}: while a targeted skill of the user runs, the user's bullets
// strike only that fish; the room hears "res_chooseTarget" {"user", "fishId"}.
void ChooseTarget(RoomContext& room, Session& s, const Command& c) {
    Seat* seat = room.SeatOf(s);
    GameRoom& play = room.play();
    const auto& skills = room.core().catalogues().Skills();
    const bool targeted =
        std::any_of(skills.begin(), skills.end(), [&](const SkillDef& d) { return d.needsTarget && play.Runs(s.userId, d.skillId); });
    const std::string& fishId = c.params.GetUtfString("fishId");
    if (!targeted || !play.Lock(s.userId, fishId)) {
        log::Info("game: {}: target \"{}\" refused", s.Who(), fishId);
        Object p;
        p.PutInt("message_code", 0).PutText("code", kNoTarget).PutUtfString("user", seat->userName).PutUtfString("fishId", fishId);
        return room.Send(s, "res_chooseTarget", p);
    }
    Object p;
    p.PutInt("message_code", 1).PutUtfString("user", seat->userName).PutUtfString("fishId", fishId);
    room.ToRoom("res_chooseTarget", p);
}

// Outside a seat the room commands never run; the refusal is the zone's.
void SkillOutsideRoom(ServerCore& core, Session& s, const Command& c) {
    log::Info("game: {}: skill \"{}\" refused ({})", s.Who(), c.params.GetUtfString("skillID"), kNotInRoom);
    Object p;
    p.PutText("code", kNotInRoom).PutInt("message_code", 0).PutUtfString("skillID", c.params.GetUtfString("skillID"));
    core.SendCommand(s, "private_popup", p);
}

}  // namespace

SkillUses StartingUses(const ServerCore& core, const SkillDef& def) {
    const std::int32_t uses = core.options().rooms.skillStartUses;
    return {def.skillId, uses >= 0 ? uses : def.startQuantity};
}

std::vector<SkillUses> StartingStock(const ServerCore& core) {
    std::vector<SkillUses> starting;
    for (const SkillDef& d : core.catalogues().Skills()) starting.push_back(StartingUses(core, d));
    return starting;
}

Object SkillListObject(const CatalogueSet& catalogues, const std::vector<SkillUses>& stock) {
    const auto& skills = catalogues.Skills();
    platform::typed::Array list;
    for (std::size_t i = 0; i < stock.size() && i < skills.size(); ++i) {
        const SkillDef& d = skills[i];
        Object row;
        row.PutUtfString("skillId", d.skillId)
            .PutUtfString("skillName", d.skillName)
            .PutInt("quantity", stock[i].uses)
            .PutUtfString("description", d.description)
            .PutLong("timeInSeconds", d.timeInSeconds);
        list.AddObject(std::move(row));
    }
    Object p;
    p.PutArray("listData", std::move(list));
    return p;
}

void SendSkillList(RoomContext& room, Session& s) {
    if (!s.account) return;
    room.Store(s, [a = *s.account, starting = StartingStock(room.core())](Storage& st) { return st.SkillStock(a, starting); },
               [](RoomContext& room, Session& s, StoreResult<std::vector<SkillUses>> stock) {
                   if (!stock) {
                       log::Error("game: {}: skill stock unreadable: {}", s.Who(), ErrorText(stock.error()));
                       return;
                   }
                   room.Send(s, "res_listSkill", SkillListObject(room.core().catalogues(), *stock));
               });
}

void SendSkillEnd(RoomContext& room, const RunningSkill& use) {
    GameRoom& play = room.play();
    const SkillDef* def = room.core().catalogues().FindSkill(use.skillId);
    if (def && def->needsTarget) play.Unlock(use.userId);
    Object p;
    const Seat* seat = play.SeatOf(use.userId);
    p.PutUtfString("skillID", use.skillId).PutUtfString("username", seat ? seat->userName : room.NameOf(use.userId));
    PutSpeed(p, play);
    room.ToRoom("res_EndSkill", p);
}

void EndSkillsOf(RoomContext& room, Session& s) {
    for (const RunningSkill& use : room.play().EndSkillsOf(s.userId)) SendSkillEnd(room, use);
}

void AddSkillCommands(CommandTable& table) {
    table["request_skill"] = RoomHandler(RequestSkill);
    table["request_cancel_skill"] = RoomHandler(CancelSkill);
    table["chooseTarget"] = RoomHandler(ChooseTarget);
    // A room command's zone handler runs when the sender has no seat.
    table["request_skill"].handler = SkillOutsideRoom;
}

}  // namespace finshot::server::game
