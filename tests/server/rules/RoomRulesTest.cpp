// VIP guns by level and the card fish.
#include "server/rules/RoomRules.h"

#include <gtest/gtest.h>

using namespace finshot::server::rules;

TEST(RoomRules, VipGunsUnlockByLevel) {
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
}

TEST(RoomRules, CardFishAndLuckyBoxFish) {
    EXPECT_EQ(CardValue("cuavang"), 10);
    EXPECT_EQ(CardName("cavoivang"), "Card100");
    EXPECT_EQ(CardValue("cua"), 0);
    EXPECT_TRUE(CardName("canho").empty());
    EXPECT_TRUE(HasOwnCoinRoomDeath("cua"));
    EXPECT_TRUE(HasOwnCoinRoomDeath("casauvang"));
    EXPECT_FALSE(HasOwnCoinRoomDeath("canho"));
    EXPECT_FALSE(HasOwnCoinRoomDeath("ech"));  // in a coin room the frog dies like any small fish
}
