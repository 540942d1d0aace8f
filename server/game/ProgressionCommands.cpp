// VIP levels, missions and the seven-day check-in: the pushes after the token check, the
// mission count of the kills the rooms decide, and the two claims, each paid once through
// the ledger.
#include "server/game/ReplyFields.h"
#include "server/game/ServerCore.h"

#include "server/data/CatalogueSet.h"
#include "server/rules/Progression.h"

#include "platform/log/Log.h"
#include "platform/typed/Array.h"

#include <vector>

namespace finshot::server::game {

using platform::typed::Array;
using platform::typed::Object;

namespace {

constexpr const char* kQuestNotComplete = "quest_failed_701";
constexpr const char* kQuestClaimed = "quest_failed_702";
constexpr const char* kQuestNotToday = "quest_failed_703";
constexpr const char* kCheckedInToday = "checkin_failed_801";

Object Refusal(ServerCore& core, const char* code) {
    std::string message;
    if (const auto* row = core.catalogues().FindResponseCode(code))
        if (auto it = row->fields.find("message"); it != row->fields.end()) message = it->second;
    Object p;
    p.PutInt("message_code", 0).PutText("code", code).PutUtfString("message", message);
    return p;
}

std::int32_t TodayWeekday(ServerCore& core) { return rules::Weekday(core.options().clock.Today()); }

// The missions offered today whose requirement type is `type`.
std::vector<const QuestDef*> TodaysQuests(ServerCore& core, std::string_view type) {
    std::vector<const QuestDef*> out;
    const std::int32_t weekday = TodayWeekday(core);
    for (const QuestDef& q : core.catalogues().Quests())
        if (q.info.reqType == type && rules::OfferedOn(q.days, weekday)) out.push_back(&q);
    return out;
}

void CountFor(ServerCore& core, Session& s, std::string_view type) {
    for (const QuestDef* q : TodaysQuests(core, type)) {
        const auto counted = core.storage().AddQuestProgress(*s.account, q->info.id, 1, q->info.reqValue);
        if (!counted)
            log::Error("game: {}: mission {} not counted: {}", s.Who(), q->info.id, ErrorText(counted.error()));
    }
}

// "user_finish_quest" {"username", "questid"} -> "res_user_finish_quest" {"questid", "gem"}:
// the claim of the session's own mission; "username" is not taken on trust.
void FinishQuest(ServerCore& core, Session& s, const Command& c) {
    const std::string& questId = c.params.GetUtfString("questid");
    const QuestDef* quest = core.catalogues().FindQuest(questId);
    if (!quest || !rules::OfferedOn(quest->days, TodayWeekday(core)))
        return core.SendCommand(s, "res_user_finish_quest", Refusal(core, kQuestNotToday));
    if (quest->info.rewardType != "gem") {
        // Only diamonds can be paid: the ledger keeps no gold.
        log::Error("game: mission {} pays \"{}\", which this server cannot pay", questId, quest->info.rewardType);
        return core.SendCommand(s, "res_user_finish_quest", Refusal(core, kQuestNotToday));
    }
    const auto paid = core.storage().ClaimQuest(*s.account, quest->info.id, Currency::Gem, quest->info.reward);
    if (!paid) {
        const StoreError e = paid.error();
        if (e == StoreError::Database) log::Error("game: {}: mission claim failed: {}", s.Who(), ErrorText(e));
        return core.SendCommand(s, "res_user_finish_quest",
                                Refusal(core, e == StoreError::AlreadyDone ? kQuestClaimed : kQuestNotComplete));
    }
    log::Info("game: {} claims mission {} for {}", s.Who(), quest->info.id, quest->info.reward);
    Object p;
    p.PutInt("message_code", 1).PutUtfString("questid", quest->info.id).PutInt("gem", ToInt(*paid));
    core.SendCommand(s, "res_user_finish_quest", p);
    if (quest->info.id != "quest") CountFor(core, s, "quest");
}

// "user_checkin_7day" {"token"} -> "res_user_checkin" {"id", "gem"}: today's day of the
// cycle, once per server day. The session is already the token's account; the copy the
// request carries adds nothing and is not looked at.
void CheckIn(ServerCore& core, Session& s, const Command&) {
    std::vector<CheckInGrant> grants;
    for (const auto& day : core.catalogues().DailyRewards()) grants.push_back({day.reward, day.keyKhoBau});
    if (grants.empty()) return core.SendCommand(s, "res_user_checkin", Refusal(core, kCheckedInToday));
    const auto claimed = core.storage().ClaimCheckIn(*s.account, grants);
    if (!claimed) {
        if (claimed.error() != StoreError::AlreadyDone)
            log::Error("game: {}: check-in failed: {}", s.Who(), ErrorText(claimed.error()));
        return core.SendCommand(s, "res_user_checkin", Refusal(core, kCheckedInToday));
    }
    log::Info("game: {} checks in day {} for {}", s.Who(), claimed->day, claimed->granted.gem);
    Object p;
    p.PutInt("message_code", 1).PutInt("id", claimed->day).PutInt("gem", ToInt(claimed->granted.gem));
    core.SendCommand(s, "res_user_checkin", p);
}

}  // namespace

void SendVip(ServerCore& core, Session& s) {
    const auto account = core.storage().GetAccount(*s.account);
    if (!account) {
        log::Error("game: {}: VIP state unreadable: {}", s.Who(), ErrorText(account.error()));
        return;
    }
    Object p;
    p.PutInt("vipExp", ToInt(account->vipPoints)).PutInt("currentVipLevel", account->vipLevel);
    core.SendCommand(s, "update_vip", p);
}

void SendProgression(ServerCore& core, Session& s) {
    Array rows;
    std::vector<VipStep> steps;
    for (const auto& level : core.catalogues().VipLevels()) {
        rows.AddObject(Object{}.PutInt("Level", level.Level).PutInt("requirement", level.requirement));
        steps.push_back({level.Level, level.requirement});
    }
    core.SendCommand(s, "res_vip_info", Object{}.PutArray("lstData", std::move(rows)));

    // Test servers may hand every account a floor of VIP points at sign-in.
    if (const std::int64_t floor = core.options().testVipPoints; floor > 0)
        if (const auto account = core.storage().GetAccount(*s.account); account && account->vipPoints < floor) {
            const auto raised = core.storage().AddVipPoints(*s.account, floor - account->vipPoints, steps);
            if (!raised) log::Error("game: {}: VIP points not raised: {}", s.Who(), ErrorText(raised.error()));
        }
    SendVip(core, s);
}

void CountKillForMissions(ServerCore& core, Session& s, const std::string& fishType) {
    if (s.account && fishType != "quest") CountFor(core, s, fishType);
}

void AddProgressionCommands(CommandTable& table) {
    table["user_finish_quest"] = {FinishQuest};
    table["user_checkin_7day"] = {CheckIn};
}

}  // namespace finshot::server::game
