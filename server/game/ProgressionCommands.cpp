// VIP levels, missions and the seven-day check-in: the pushes after the token check, the
// mission count of the kills the rooms decide, and the two claims, each paid once through
// the ledger.
#include "server/game/ReplyFields.h"
#include "server/game/ServerCore.h"
#include "server/game/SkillPlay.h"

#include "server/data/CatalogueSet.h"
#include "server/rules/Progression.h"

#include "platform/log/Log.h"
#include "platform/typed/Array.h"

#include <optional>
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

// The check-in days as grants: the skills of a day that the catalogue does not know are
// logged and left out.
std::vector<CheckInGrant> CheckInGrants(const ServerCore& core) {
    std::vector<CheckInGrant> grants;
    for (const auto& day : core.catalogues().DailyRewards()) {
        CheckInGrant grant{day.reward, day.keyKhoBau, {}};
        for (const auto& [skillId, count] : day.skillData) {
            if (const SkillDef* def = core.catalogues().FindSkill(skillId))
                grant.skills.push_back({StartingUses(core, *def), count});
            else
                log::Error("game: check-in day {} names unknown skill \"{}\"", day.id, skillId);
        }
        grants.push_back(std::move(grant));
    }
    return grants;
}

struct CheckInPaid {
    CheckInResult result;
    std::optional<std::vector<SkillUses>> stock;  // after the grant, when it gave skills
};

// "user_checkin_7day" {"token"} -> "res_user_checkin" {"id", "gem"}: today's day of the
// cycle, once per server day. The session is already the token's account; the copy the
// request carries adds nothing and is not looked at. Keys and skill uses the day gives
// follow as "update_coin" {"key"} and "res_listSkill".
void CheckIn(ServerCore& core, Session& s, const Command&) {
    std::vector<CheckInGrant> grants = CheckInGrants(core);
    if (grants.empty()) return core.SendCommand(s, "res_user_checkin", Refusal(core.catalogues(), kCheckedInToday));
    core.Store(
        s,
        [a = *s.account, grants = std::move(grants), starting = StartingStock(core)](Storage& st) -> StoreResult<CheckInPaid> {
            auto claimed = st.ClaimCheckIn(a, grants);
            if (!claimed) return claimed.error();
            CheckInPaid paid{*claimed, std::nullopt};
            if (!claimed->granted.skills.empty()) {
                if (auto stock = st.SkillStock(a, starting)) paid.stock = std::move(*stock);
                else log::Error("game: account {}: skill stock unreadable: {}", a, ErrorText(stock.error()));
            }
            return paid;
        },
        [](ServerCore& core, Session& s, StoreResult<CheckInPaid> paid) {
            if (!paid) {
                if (paid.error() != StoreError::AlreadyDone)
                    log::Error("game: {}: check-in failed: {}", s.Who(), ErrorText(paid.error()));
                return core.SendCommand(s, "res_user_checkin", Refusal(core.catalogues(), kCheckedInToday));
            }
            const CheckInResult& claimed = paid->result;
            log::Info("game: {} checks in day {} for {} gems, {} keys, {} skills", s.Who(), claimed.day,
                      claimed.granted.gem, claimed.granted.keys, claimed.granted.skills.size());
            Object p;
            p.PutInt("message_code", 1).PutInt("id", claimed.day).PutInt("gem", ToInt(claimed.granted.gem));
            core.SendCommand(s, "res_user_checkin", p);
            if (claimed.granted.keys != 0) core.SendCommand(s, "update_coin", Object{}.PutInt("key", ToInt(claimed.keys)));
            if (paid->stock) core.SendCommand(s, "res_listSkill", SkillListObject(core.catalogues(), *paid->stock));
        });
}

}  // namespace

void SendVip(ServerCore& core, Session& s, const Account& account) {
    Object p;
    p.PutInt("vipExp", ToInt(account.vipPoints)).PutInt("currentVipLevel", account.vipLevel);
    core.SendCommand(s, "update_vip", p);
}

std::vector<VipStep> VipSteps(const CatalogueSet& catalogues) {
    std::vector<VipStep> steps;
    for (const auto& level : catalogues.VipLevels()) steps.push_back({level.Level, level.requirement});
    return steps;
}

void SendProgression(ServerCore& core, Session& s) {
    Array rows;
    for (const auto& level : core.catalogues().VipLevels())
        rows.AddObject(Object{}.PutInt("Level", level.Level).PutInt("requirement", level.requirement));
    core.SendCommand(s, "res_vip_info", Object{}.PutArray("lstData", std::move(rows)));

    // Test servers may hand every account a floor of VIP points at sign-in.
    core.Store(
        s,
        [a = *s.account, floor = core.options().testVipPoints, steps = VipSteps(core.catalogues())](Storage& st) -> StoreResult<Account> {
            auto account = st.GetAccount(a);
            if (!account || floor <= 0 || account->vipPoints >= floor) return account;
            return st.AddVipPoints(a, floor - account->vipPoints, steps);
        },
        [](ServerCore& core, Session& s, StoreResult<Account> account) {
            if (!account) return log::Error("game: {}: VIP state unreadable: {}", s.Who(), ErrorText(account.error()));
            SendVip(core, s, *account);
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
