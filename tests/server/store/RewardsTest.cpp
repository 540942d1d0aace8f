#include "tests/server/store/StoreFixture.h"

#include "server/store/ServerTime.h"

#include <atomic>
#include <thread>
#include <vector>

namespace finshot::server::test {
namespace {

using RewardsTest = StoresTest;
constexpr std::int64_t kDay = 86400;

TEST_P(RewardsTest, MailIsListedNewestFirstAndReadOnlyByItsOwner) {
    auto& store = Open();
    auto a = store.Register("walt01", "abcdef");
    auto b = store.Register("xena01", "abcdef");
    auto first = store.SendMail(a->id, "Welcome", "Line one\nLine two");
    Advance(60);
    auto second = store.SendMail(a->id, "Gift", "100 gems");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(store.SendMail(999, "x", "y").error(), StoreError::NotFound);
    EXPECT_EQ(store.SendMail(a->id, "", "y").error(), StoreError::InvalidText);

    auto list = store.ListMail(a->id);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0].id, *second);
    EXPECT_EQ((*list)[0].title, "Gift");
    EXPECT_EQ((*list)[1].content, "Line one\nLine two");
    EXPECT_EQ((*list)[1].createdAt + 60, (*list)[0].createdAt);
    EXPECT_EQ((*list)[0].state, 0);
    EXPECT_TRUE(store.ListMail(b->id)->empty());

    EXPECT_EQ(store.ReadMail(b->id, *first).error(), StoreError::NotFound);  // not b's mail
    EXPECT_EQ(store.ReadMail(a->id, 12345).error(), StoreError::NotFound);
    ASSERT_TRUE(store.ReadMail(a->id, *first));
    ASSERT_TRUE(store.ReadMail(a->id, *first));  // reading again is fine
    list = store.ListMail(a->id);
    EXPECT_EQ((*list)[0].state, 0);
    EXPECT_EQ((*list)[1].state, 1);
}

TEST_P(RewardsTest, QuestProgressIsClampedNeverLoweredAndClaimedOnce) {
    auto& store = Open();
    auto a = store.Register("yuri01", "abcdef");
    ASSERT_TRUE(a);
    EXPECT_EQ(store.UpdateQuest(a->id, "q1", 3, 10)->progress, 3);
    EXPECT_EQ(store.UpdateQuest(a->id, "q1", 2, 10)->progress, 3);  // never lowered
    EXPECT_EQ(store.ClaimQuest(a->id, "q1", Currency::Gem, 50).error(), StoreError::NotReady);
    EXPECT_EQ(store.UpdateQuest(a->id, "q1", 99, 10)->progress, 10);  // kept within target
    ASSERT_TRUE(store.UpdateQuest(a->id, "q2", 0, 5));

    auto paid = store.ClaimQuest(a->id, "q1", Currency::Gem, 50);
    ASSERT_TRUE(paid);
    EXPECT_EQ(*paid, 550);
    auto twice = store.ClaimQuest(a->id, "q1", Currency::Gem, 50);
    ASSERT_FALSE(twice);
    EXPECT_EQ(twice.error(), StoreError::AlreadyDone);
    EXPECT_EQ(*store.Balance(a->id, Currency::Gem), 550);
    EXPECT_EQ(store.ClaimQuest(a->id, "nope", Currency::Gem, 50).error(), StoreError::NotFound);

    auto quests = store.Quests(a->id);
    ASSERT_TRUE(quests);
    ASSERT_EQ(quests->size(), 2u);
    EXPECT_EQ((*quests)[0].questId, "q1");
    EXPECT_EQ((*quests)[0].status, 1);
    EXPECT_EQ((*quests)[1].target, 5);
    EXPECT_EQ(store.Ledger(a->id, 1)->at(0).reason, "mission");
    EXPECT_EQ(store.Ledger(a->id, 1)->at(0).detail, "q1");

    for (auto [p, t] : std::vector<std::pair<int, int>>{{-1, 5}, {1, 0}}) {
        EXPECT_EQ(store.UpdateQuest(a->id, "q3", p, t).error(), StoreError::InvalidAmount);
    }
    EXPECT_EQ(store.UpdateQuest(999, "q3", 1, 5).error(), StoreError::NotFound);
    EXPECT_TRUE(store.AuditLedger()->empty());
}

TEST_P(RewardsTest, QuestProgressAddsUpWithinTheDayAndStartsOverTheNext) {
    auto& store = Open();
    auto a = store.Register("yuri01", "abcdef");
    ASSERT_TRUE(a);
    EXPECT_EQ(store.AddQuestProgress(a->id, "q1", 1, 3)->progress, 1);
    EXPECT_EQ(store.AddQuestProgress(a->id, "q1", 1, 3)->progress, 2);
    EXPECT_EQ(store.AddQuestProgress(a->id, "q1", 5, 3)->progress, 3);  // kept within the target
    EXPECT_EQ(store.AddQuestProgress(a->id, "q1", 0, 3).error(), StoreError::InvalidAmount);
    ASSERT_TRUE(store.ClaimQuest(a->id, "q1", Currency::Gem, 70));
    EXPECT_EQ(store.Quests(a->id)->front().status, 1);

    // The next server day: yesterday's count and claim are gone, the mission can be done again.
    const auto dayStart = time::DayStart(Now(), 0);
    clock_->store(dayStart + kDay);
    EXPECT_EQ(store.Quests(a->id)->front().progress, 0);
    EXPECT_EQ(store.Quests(a->id)->front().status, 0);
    EXPECT_EQ(store.UpdateQuest(a->id, "q1", 0, 3)->progress, 0);
    EXPECT_EQ(store.AddQuestProgress(a->id, "q1", 3, 3)->progress, 3);
    EXPECT_EQ(*store.ClaimQuest(a->id, "q1", Currency::Gem, 70), 500 + 140);

    // Progress left unclaimed at midnight cannot be claimed after it.
    ASSERT_TRUE(store.AddQuestProgress(a->id, "q2", 2, 2));
    clock_->store(dayStart + 2 * kDay);
    EXPECT_EQ(store.ClaimQuest(a->id, "q2", Currency::Gem, 70).error(), StoreError::NotReady);
    EXPECT_TRUE(store.AuditLedger()->empty());
}

TEST_P(RewardsTest, CheckInsAtTheSameInstantPayOnce) {
    auto& store = Open();
    auto a = store.Register("ursa01", "abcdef");
    ASSERT_TRUE(a);
    const std::vector<CheckInGrant> grants(7, CheckInGrant{1000, 0});
    std::atomic<int> paid{0}, refused{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            auto r = store.ClaimCheckIn(a->id, grants);
            if (r) ++paid;
            else if (r.error() == StoreError::AlreadyDone) ++refused;
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(refused, 7);
    EXPECT_EQ(*store.Balance(a->id, Currency::Gem), 1500);
}

TEST_P(RewardsTest, CheckInOncePerDayThroughTheCycle) {
    auto& store = Open();
    auto a = store.Register("zoe001", "abcdef");
    ASSERT_TRUE(a);
    std::vector<CheckInGrant> grants;
    for (int d = 1; d <= 7; ++d) grants.push_back({d * 100, d == 7 ? 1 : 0});

    auto state = store.CheckIn(a->id, 7);
    EXPECT_EQ(state->day, 1);
    EXPECT_FALSE(state->checkedToday);
    auto day1 = store.ClaimCheckIn(a->id, grants);
    ASSERT_TRUE(day1);
    EXPECT_EQ(day1->day, 1);
    EXPECT_EQ(day1->granted.gem, 100);
    EXPECT_EQ(day1->gem, 600);
    state = store.CheckIn(a->id, 7);
    EXPECT_EQ(state->day, 1);
    EXPECT_TRUE(state->checkedToday);
    EXPECT_EQ(store.ClaimCheckIn(a->id, grants).error(), StoreError::AlreadyDone);
    EXPECT_EQ(*store.Balance(a->id, Currency::Gem), 600);

    // Later the same day is still today; the next day moves on; a missed day does not reset.
    Advance(kDay / 2);
    EXPECT_TRUE(store.CheckIn(a->id, 7)->checkedToday);
    Advance(kDay);
    EXPECT_EQ(store.CheckIn(a->id, 7)->day, 2);
    EXPECT_FALSE(store.CheckIn(a->id, 7)->checkedToday);
    for (int d = 2; d <= 7; ++d) {
        auto claimed = store.ClaimCheckIn(a->id, grants);
        ASSERT_TRUE(claimed) << d;
        EXPECT_EQ(claimed->day, d);
        Advance(d == 4 ? 3 * kDay : kDay);
    }
    EXPECT_EQ(store.CheckIn(a->id, 7)->day, 1);  // wraps after the seventh day
    EXPECT_EQ(store.GetAccount(a->id)->keys, 1);
    EXPECT_EQ(*store.Balance(a->id, Currency::Gem), 500 + 2800);
    EXPECT_TRUE(store.AuditLedger()->empty());
    EXPECT_EQ(store.ClaimCheckIn(a->id, {}).error(), StoreError::InvalidAmount);
}

TEST_P(RewardsTest, CheckInGrantsItsSkillUsesOnTopOfTheStartingStockOnce) {
    auto& store = Open();
    auto a = store.Register("skye01", "abcdef");
    ASSERT_TRUE(a);
    const SkillUses freezeStart{"freeze", 3}, frenzyStart{"frenzy", 2};
    ASSERT_EQ(store.UseSkill(a->id, frenzyStart).value(), 1);  // a stock the grant adds to
    CheckInGrant day{100, 0, {{freezeStart, 2}, {frenzyStart, 1}}};
    const std::vector<CheckInGrant> grants(7, day);
    ASSERT_TRUE(store.ClaimCheckIn(a->id, grants));
    EXPECT_EQ(store.ClaimCheckIn(a->id, grants).error(), StoreError::AlreadyDone);
    const std::vector<SkillUses> starting{freezeStart, frenzyStart};
    auto stock = store.SkillStock(a->id, starting);
    ASSERT_TRUE(stock);
    EXPECT_EQ(stock->at(0).uses, 3 + 2);
    EXPECT_EQ(stock->at(1).uses, 1 + 1);
}

TEST_P(RewardsTest, CheckInDayFollowsTheServerOffset) {
    auto options = Options();
    options.utcOffsetSeconds = 7 * 3600;
    clock_->store(time::DayStart(Now(), 7 * 3600) + kDay - 60);  // one minute before midnight there
    auto& store = Open(options);
    auto a = store.Register("abel01", "abcdef");
    const std::vector<CheckInGrant> grants(7, CheckInGrant{10, 0});
    ASSERT_TRUE(store.ClaimCheckIn(a->id, grants));
    Advance(61);
    EXPECT_FALSE(store.CheckIn(a->id, 7)->checkedToday);
    EXPECT_EQ(store.ClaimCheckIn(a->id, grants)->day, 2);
}

TEST_P(RewardsTest, JackpotPoolsPersistAndWinsArePaidFromThem) {
    auto& store = Open();
    auto a = store.Register("bess01", "abcdef");
    EXPECT_EQ(*store.JackpotPool("gem"), 0);
    EXPECT_EQ(*store.AddToJackpotPool("gem", 1000), 1000);
    EXPECT_EQ(store.AddToJackpotPool("gem", -1001).error(), StoreError::InsufficientBalance);
    EXPECT_EQ(*store.AddToJackpotPool("gold", 50), 50);
    Close();
    auto& again = Open();
    EXPECT_EQ(*again.JackpotPool("gem"), 1000);

    EXPECT_EQ(*again.AwardJackpot(a->id, "gem", 700, "gem_room_1"), 1200);
    EXPECT_EQ(*again.JackpotPool("gem"), 300);
    EXPECT_EQ(*again.AwardJackpot(a->id, "gold", 80, ""), 1280);
    EXPECT_EQ(*again.JackpotPool("gold"), 0);  // a win above the pool empties it
    EXPECT_EQ(again.AwardJackpot(a->id, "gem", 0, "").error(), StoreError::InvalidAmount);
    EXPECT_EQ(again.AwardJackpot(999, "gem", 5, "").error(), StoreError::NotFound);
    EXPECT_EQ(*again.JackpotPool("gem"), 300);  // the refused wins took nothing
    EXPECT_TRUE(again.AuditLedger()->empty());
}

TEST_P(RewardsTest, RankingsCountGemsWonInTheDayAndWeek) {
    // The fixture clock starts on a Monday morning; move to Wednesday.
    Advance(2 * kDay);
    auto& store = Open();
    auto a = store.Register("carl01", "abcdef");
    auto b = store.Register("dina01", "abcdef");
    auto c = store.Register("earl01", "abcdef");
    ASSERT_TRUE(store.SetDisplayName(b->id, "Dina the Diver"));

    Advance(-2 * kDay);  // Monday: b wins 900 this week, a last week wins nothing counted
    ASSERT_TRUE(store.ChangeBalance(b->id, {Currency::Gem, 900, reason::kKill}));
    Advance(-kDay);  // Sunday of the previous week
    ASSERT_TRUE(store.ChangeBalance(a->id, {Currency::Gem, 5000, reason::kKill}));
    ASSERT_TRUE(store.AwardJackpot(a->id, "gem", 100, "r0"));
    Advance(3 * kDay);  // Wednesday, today
    ASSERT_TRUE(store.ChangeBalance(a->id, {Currency::Gem, 300, reason::kKill}));
    ASSERT_TRUE(store.ChangeBalance(a->id, {Currency::Gem, -200, reason::kShot}));
    ASSERT_TRUE(store.ChangeBalance(c->id, {Currency::Gem, 250, reason::kArenaPrize}));
    ASSERT_TRUE(store.ChangeBalance(c->id, {Currency::Gem, 9999, reason::kPurchase}));  // bought, not won
    ASSERT_TRUE(store.ChangeBalance(b->id, {Currency::Gem, 100, reason::kRoomPrize}));
    ASSERT_TRUE(store.AwardJackpot(c->id, "gold", 50, "r1"));
    Advance(10);
    ASSERT_TRUE(store.AwardJackpot(b->id, "gem", 20, "r2"));

    auto day = store.TopGemWon(Period::Day, 10);
    ASSERT_TRUE(day);
    ASSERT_EQ(day->size(), 3u);
    EXPECT_EQ((*day)[0].account, a->id);  // 300: a shot costs nothing off the winnings
    EXPECT_EQ((*day)[0].value, 300);
    EXPECT_EQ((*day)[1].account, c->id);  // 250 + 50
    EXPECT_EQ((*day)[1].value, 300);
    EXPECT_EQ((*day)[2].displayName, "Dina the Diver");
    EXPECT_EQ((*day)[2].value, 120);

    auto week = store.TopGemWon(Period::Week, 2);
    ASSERT_TRUE(week);
    ASSERT_EQ(week->size(), 2u);  // limited
    EXPECT_EQ((*week)[0].account, b->id);
    EXPECT_EQ((*week)[0].value, 1020);

    auto jackpots = store.JackpotHistory(Period::Week, 10);
    ASSERT_TRUE(jackpots);
    ASSERT_EQ(jackpots->size(), 2u);  // last week's win is not listed
    EXPECT_EQ((*jackpots)[0].account, b->id);  // newest first
    EXPECT_EQ((*jackpots)[0].amount, 20);
    EXPECT_EQ((*jackpots)[1].kind, "gold");
    EXPECT_EQ((*jackpots)[1].room, "r1");
    EXPECT_EQ(store.JackpotHistory(Period::Day, 10)->size(), 2u);
}

TEST(ServerTimeTest, DayAndWeekBoundaries) {
    // 1970-01-05 was a Monday.
    EXPECT_EQ(time::WeekStart(4 * kDay, 0), 4 * kDay);
    EXPECT_EQ(time::WeekStart(11 * kDay - 1, 0), 4 * kDay);
    EXPECT_EQ(time::WeekStart(11 * kDay, 0), 11 * kDay);
    EXPECT_EQ(time::DayStart(kDay + 5, 0), kDay);
    EXPECT_EQ(time::DayNumber(-1, 0), -1);
    // UTC+7: the day starts at 17:00 UTC the evening before.
    EXPECT_EQ(time::DayStart(kDay + 17 * 3600, 7 * 3600), kDay + 17 * 3600);
    EXPECT_EQ(time::DayStart(kDay + 17 * 3600 - 1, 7 * 3600), 17 * 3600);
    EXPECT_EQ(time::WeekStart(4 * kDay, 7 * 3600), 4 * kDay - 7 * 3600);
}

TEST_P(RewardsTest, SkillStockStartsOnceIsSpentOneUseAtATimeAndNeverGoesBelowZero) {
    auto& store = Open();
    auto a = store.Register("yuri01", "abcdef");
    const std::vector<SkillUses> starting = {{"freeze", 2}, {"frenzy", 0}};
    auto stock = store.SkillStock(a->id, starting);
    ASSERT_TRUE(stock);
    ASSERT_EQ(stock->size(), 2u);
    EXPECT_EQ((*stock)[0].uses, 2);
    EXPECT_EQ((*stock)[1].uses, 0);
    EXPECT_EQ(*store.UseSkill(a->id, starting[0]), 1);
    EXPECT_EQ(*store.UseSkill(a->id, {"freeze", 50}), 0) << "the starting stock is given only once";
    EXPECT_EQ(store.UseSkill(a->id, starting[0]).error(), StoreError::InsufficientBalance);
    EXPECT_EQ(store.UseSkill(a->id, starting[1]).error(), StoreError::InsufficientBalance);
    EXPECT_EQ(store.SkillStock(a->id, starting)->at(0).uses, 0);
    EXPECT_EQ(store.UseSkill(999, starting[0]).error(), StoreError::NotFound);
    EXPECT_EQ(store.SkillStock(a->id, std::vector<SkillUses>{{"", 1}}).error(), StoreError::InvalidText);
    // Kept across a restart.
    Close();
    EXPECT_EQ(Open().SkillStock(a->id, starting)->at(0).uses, 0);
}

TEST_P(RewardsTest, RankingsFollowTheServersDayBoundaryAndCarryAvatarAndVip) {
    // Monday 09:20 UTC; a day starting at UTC-10 h makes that Sunday 23:20.
    auto& store = Open();
    auto a = store.Register("fred01", "abcdef");
    ASSERT_TRUE(a);
    ASSERT_TRUE(store.SetAvatar(a->id, "/pictures/avatars/camap.png"));
    const VipStep steps[] = {{1, 10}, {2, 100}};
    ASSERT_TRUE(store.AddVipPoints(a->id, 150, steps));
    ASSERT_TRUE(store.ChangeBalance(a->id, {Currency::Gem, 400, reason::kKill}));
    auto day = store.TopGemWon(Period::Day, 10);
    ASSERT_EQ(day->size(), 1u);
    EXPECT_EQ((*day)[0].avatar, "/pictures/avatars/camap.png");
    EXPECT_EQ((*day)[0].vipLevel, 2);

    // Reopened with the boundary moved, the win is counted again into Sunday, which is today.
    auto options = Options();
    options.utcOffsetSeconds = -10 * 3600;
    auto& moved = Open(options);
    ASSERT_EQ(moved.TopGemWon(Period::Day, 10)->size(), 1u);
    EXPECT_EQ(moved.TopGemWon(Period::Day, 10)->at(0).value, 400);
    // An hour on it is Monday there: a new day and a new week.
    Advance(3600);
    EXPECT_TRUE(moved.TopGemWon(Period::Day, 10)->empty());
    EXPECT_TRUE(moved.TopGemWon(Period::Week, 10)->empty());
    ASSERT_TRUE(moved.ChangeBalance(a->id, {Currency::Gem, 30, reason::kRoomPrize}));
    EXPECT_EQ(moved.TopGemWon(Period::Day, 10)->at(0).value, 30);
    EXPECT_EQ(moved.TopGemWon(Period::Week, 10)->at(0).value, 30);
}

FINSHOT_ON_BOTH_STORES(RewardsTest);

}  // namespace
}  // namespace finshot::server::test
