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

std::int32_t TodayWeekday(const ServerCore& core) { return rules::Weekday(core.options().clock.Today()); }

// The missions offered today whose requirement type is `type`: id and target. Catalogue only,
// so any thread may ask.
using Counted = std::vector<std::pair<std::string, std::int32_t>>;
Counted TodaysQuests(const ServerCore& core, std::string_view type) {
    Counted out;
    const std::int32_t weekday = TodayWeekday(core);
    for (const QuestDef& q : core.catalogues().Quests())
        if (q.info.reqType == type && rules::OfferedOn(q.days, weekday)) out.emplace_back(q.info.id, q.info.reqValue);
    return out;
}

// One point for each; on the storage pool.
void CountOn(Storage& st, AccountId account, const Counted& quests) {
    for (const auto& [id, target] : quests)
        if (const auto counted = st.AddQuestProgress(account, id, 1, target); !counted)
            log::Error("game: account {}: mission {} not counted: {}", account, id, ErrorText(counted.error()));
}

// "user_finish_quest" {"username", "questid"} -> "res_user_finish_quest" {"questid", "gem"}:
// the claim of the session's own mission; "username" is not taken on trust.
void FinishQuest(ServerCore& core, Session& s, const Command& c) {
    const std::string& questId = c.params.GetUtfString("questid");
    const QuestDef* quest = core.catalogues().FindQuest(questId);
    if (!quest || !rules::OfferedOn(quest->days, TodayWeekday(core)))
        return core.SendCommand(s, "res_user_finish_quest", Refusal(core.catalogues(), kQuestNotToday));
    if (quest->info.rewardType != "gem") {
        // Only diamonds can be paid: the ledger keeps no gold.
        log::Error("game: mission {} pays \"{}\", which this server cannot pay", questId, quest->info.rewardType);
        return core.SendCommand(s, "res_user_finish_quest", Refusal(core.catalogues(), kQuestNotToday));
    }
    // A claim of any mission but "quest" counts one for the "quest" missions, in the same hop.
    Counted quests = quest->info.id != "quest" ? TodaysQuests(core, "quest") : Counted{};
    core.Store(
        s,
        [a = *s.account, id = quest->info.id, reward = std::int64_t{quest->info.reward}, quests](Storage& st) {
            auto paid = st.ClaimQuest(a, id, Currency::Gem, reward);
            if (paid) CountOn(st, a, quests);
            return paid;
        },
        [id = quest->info.id, reward = quest->info.reward](ServerCore& core, Session& s, StoreResult<std::int64_t> paid) {
            if (!paid) {
                const StoreError e = paid.error();
                if (e == StoreError::Database) log::Error("game: {}: mission claim failed: {}", s.Who(), ErrorText(e));
                return core.SendCommand(s, "res_user_finish_quest",
                                        Refusal(core.catalogues(), e == StoreError::AlreadyDone ? kQuestClaimed : kQuestNotComplete));
            }
            log::Info("game: {} claims mission {} for {}", s.Who(), id, reward);
            Object p;
            p.PutInt("message_code", 1).PutUtfString("questid", id).PutInt("gem", ToInt(*paid));
            core.SendCommand(s, "res_user_finish_quest", p);
        });
}

// "user_checkin_7day" {"token"} -> "res_user_checkin" {"id", "gem"}: today's day of the
// cycle, once per server day. The session is already the token's account; the copy the
// request carries adds nothing and is not looked at.
void CheckIn(ServerCore& core, Session& s, const Command&) {
    std::vector<CheckInGrant> grants;
    for (const auto& day : core.catalogues().DailyRewards()) grants.push_back({day.reward, day.keyKhoBau});
    if (grants.empty()) return core.SendCommand(s, "res_user_checkin", Refusal(core.catalogues(), kCheckedInToday));
    core.Store(
        s, [a = *s.account, grants](Storage& st) { return st.ClaimCheckIn(a, grants); },
        [](ServerCore& core, Session& s, StoreResult<CheckInResult> claimed) {
            if (!claimed) {
                if (claimed.error() != StoreError::AlreadyDone)
                    log::Error("game: {}: check-in failed: {}", s.Who(), ErrorText(claimed.error()));
                return core.SendCommand(s, "res_user_checkin", Refusal(core.catalogues(), kCheckedInToday));
            }
            log::Info("game: {} checks in day {} for {}", s.Who(), claimed->day, claimed->granted.gem);
            Object p;
            p.PutInt("message_code", 1).PutInt("id", claimed->day).PutInt("gem", ToInt(claimed->granted.gem));
            core.SendCommand(s, "res_user_checkin", p);
        });
}

Object VipObject(const Account& account) {
    Object p;
    p.PutInt("vipExp", ToInt(account.vipPoints)).PutInt("currentVipLevel", account.vipLevel);
    return p;
}

}  // namespace

void SendProgression(ServerCore& core, Session& s) {
    Array rows;
    std::vector<VipStep> steps;
    for (const auto& level : core.catalogues().VipLevels()) {
        rows.AddObject(Object{}.PutInt("Level", level.Level).PutInt("requirement", level.requirement));
        steps.push_back({level.Level, level.requirement});
    }
    core.SendCommand(s, "res_vip_info", Object{}.PutArray("lstData", std::move(rows)));

    // Test servers may hand every account a floor of VIP points at sign-in.
    core.Store(
        s,
        [a = *s.account, floor = core.options().testVipPoints, steps](Storage& st) -> StoreResult<Account> {
            auto account = st.GetAccount(a);
            if (!account || floor <= 0 || account->vipPoints >= floor) return account;
            return st.AddVipPoints(a, floor - account->vipPoints, steps);
        },
        [](ServerCore& core, Session& s, StoreResult<Account> account) {
            if (!account) return log::Error("game: {}: VIP state unreadable: {}", s.Who(), ErrorText(account.error()));
            core.SendCommand(s, "update_vip", VipObject(*account));
        });
}

void CountKillForMissions(ServerCore& core, AccountId account, const std::string& fishType) {
    if (fishType == "quest") return;
    Counted quests = TodaysQuests(core, fishType);
    if (quests.empty()) return;
    // Not part of the kill's own transaction: a crash between the two loses this one point.
    boost::asio::post(core.storePool(), [self = core.shared_from_this(), account, quests = std::move(quests)] {
        CountOn(self->storage(), account, quests);
    });
}

void AddProgressionCommands(CommandTable& table) {
    table["user_finish_quest"] = {FinishQuest};
    table["user_checkin_7day"] = {CheckIn};
}

}  // namespace finshot::server::game
