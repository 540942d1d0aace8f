#include "model/progression/VipRules.h"

#include <gtest/gtest.h>

#include <vector>

namespace finshot::model {
namespace {

// Out of order on purpose: the rules must not rely on the table's order.
const std::vector<VipRow> kRows{{2, 100000}, {0, 0}, {1, 20000}, {3, 300000}};

TEST(VipRules, LevelIsTheHighestRequirementReached) {
    struct Case {
        std::int64_t gems;
        std::int32_t level;
    };
    for (const Case c : {Case{0, 0}, Case{19999, 0}, Case{20000, 1}, Case{99999, 1}, Case{100000, 2},
                         Case{5'000'000, 3}}) {
        EXPECT_EQ(VipLevelFor(c.gems, kRows), c.level) << c.gems;
    }
    EXPECT_FALSE(VipLevelFor(-1, kRows));
    EXPECT_FALSE(VipLevelFor(10, {}));
}

TEST(VipRules, ProgressAndGemsToTheNextLevel) {
    EXPECT_FLOAT_EQ(*VipProgress(60000, 1, kRows), 0.5f);
    EXPECT_FLOAT_EQ(*VipProgress(20000, 1, kRows), 0.0f);
    EXPECT_EQ(*VipGemsMissing(60000, 1, kRows), 40000);
    EXPECT_EQ(NextVipRow(1, kRows)->level, 2);
    // The top level: its own next row, a full bar and nothing missing.
    EXPECT_EQ(NextVipRow(3, kRows)->level, 3);
    EXPECT_FLOAT_EQ(*VipProgress(400000, 3, kRows), 1.0f);
    EXPECT_FALSE(VipGemsMissing(400000, 3, kRows));
    // A level the table does not know has no progress.
    EXPECT_FALSE(VipProgress(10, 7, kRows));
}

TEST(VipRules, GunsUnlockByLevel) {
    struct Case {
        int level;
        int unlocked;
    };
    for (const Case c : {Case{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 3}, {6, 4}, {10, 4}}) {
        EXPECT_EQ(VipGunsUnlocked(c.level), c.unlocked) << "level " << c.level;
        for (int gun = 1; gun <= 4; ++gun) EXPECT_EQ(VipGunAllowed(c.level, gun), gun <= c.unlocked) << c.level << "/" << gun;
        EXPECT_TRUE(VipGunAllowed(c.level, 0));
    }
    EXPECT_FALSE(VipGunAllowed(10, 5));
    EXPECT_FALSE(VipGunAllowed(10, -1));
    // Fewer buttons than guns: "all but the last two" of one is none.
    EXPECT_EQ(VipGunsUnlocked(3, 1), 0);
    EXPECT_EQ(VipGunsUnlocked(2, 0), 0);
}

}  // namespace
}  // namespace finshot::model
