// The rooms' fairness seeds on both back ends: never served before the reveal, a reveal
// never undone by a late start record, pages of periods, and the periods of stopped servers.
#include "tests/server/store/StoreFixture.h"

namespace finshot::server::test {
namespace {

using FairSeedTest = StoresTest;

FairSeed Row(std::string room, std::int64_t period, std::string server, std::int64_t revealedAt = 0) {
    return {std::move(room), period, std::string(64, 'a'), std::string(64, 'c'), std::move(server), 1000, revealedAt};
}

TEST_P(FairSeedTest, RunningPeriodsStayHiddenUntilRevealedInEitherOrder) {
    auto& store = Open();
    ASSERT_TRUE(store.KeepFairSeed(Row("gold_100_1", 10, "n1")));
    EXPECT_TRUE(store.RevealedFairSeeds("gold_100_1", 0, 0, 10)->empty());
    EXPECT_TRUE(store.RevealedFairSeeds("gold_100_1", 10, 0, 10)->empty());
    ASSERT_TRUE(store.KeepFairSeed(Row("gold_100_1", 10, "n1", 2000)));
    auto shown = store.RevealedFairSeeds("gold_100_1", 10, 0, 10);
    ASSERT_TRUE(shown && shown->size() == 1u);
    EXPECT_EQ(shown->front().seed, std::string(64, 'a'));
    EXPECT_EQ(shown->front().revealedAt, 2000);

    // The reveal stored before the start record (two pool threads): it stays revealed.
    ASSERT_TRUE(store.KeepFairSeed(Row("gold_100_1", 11, "n1", 2100)));
    ASSERT_TRUE(store.KeepFairSeed(Row("gold_100_1", 11, "n1")));
    EXPECT_EQ(store.RevealedFairSeeds("gold_100_1", 11, 0, 10)->size(), 1u);
    EXPECT_TRUE(store.RevealedFairSeeds("gold_100_2", 0, 0, 10)->empty());  // another room's are not listed
}

TEST_P(FairSeedTest, PagesGoBackFromTheNewestPeriod) {
    auto& store = Open();
    for (std::int64_t p = 1; p <= 5; ++p) ASSERT_TRUE(store.KeepFairSeed(Row("gold_100_1", p, "n1", 3000)));
    auto page = store.RevealedFairSeeds("gold_100_1", 0, 0, 2);
    ASSERT_TRUE(page && page->size() == 2u);
    EXPECT_EQ(page->at(0).period, 5);
    EXPECT_EQ(page->at(1).period, 4);
    page = store.RevealedFairSeeds("gold_100_1", 0, 4, 10);
    ASSERT_TRUE(page && page->size() == 3u);
    EXPECT_EQ(page->front().period, 3);
}

TEST_P(FairSeedTest, PeriodsOfStoppedServersAreRevealed) {
    auto& store = Open();
    ASSERT_TRUE(store.KeepFairSeed(Row("gold_100_1", 1, "gone")));
    ASSERT_TRUE(store.KeepFairSeed(Row("gold_100_2", 2, "gone")));
    ASSERT_TRUE(store.KeepFairSeed(Row("gold_100_1", 3, "live")));
    const std::vector<std::string> live{"live"};
    EXPECT_EQ(*store.RevealOrphanedFairSeeds(live), 2);
    EXPECT_EQ(store.RevealedFairSeeds("gold_100_1", 1, 0, 10)->size(), 1u);
    EXPECT_EQ(store.RevealedFairSeeds("gold_100_2", 2, 0, 10)->size(), 1u);
    EXPECT_TRUE(store.RevealedFairSeeds("gold_100_1", 3, 0, 10)->empty());  // still running on a live server
    EXPECT_EQ(*store.RevealOrphanedFairSeeds(live), 0);
}

FINSHOT_ON_BOTH_STORES(FairSeedTest);

}  // namespace
}  // namespace finshot::server::test
