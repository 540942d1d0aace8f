// The card fish and the fish a coin room's lucky box may stand in for.
#include "server/rules/RoomRules.h"

#include <gtest/gtest.h>

using namespace finshot::server::rules;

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
