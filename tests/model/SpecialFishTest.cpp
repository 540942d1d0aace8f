// The special-fish table both sides read: one row per type, the cards with their prize, and
// the rooms' differences where the kill table has them.
#include "model/payout/SpecialFish.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace finshot::model {
namespace {

TEST(SpecialFish, OneRowPerTypeAndEveryCardPays) {
    std::set<std::string_view> types;
    int coinRoom = 0;
    for (const SpecialFish& f : SpecialFishTable()) {
        EXPECT_TRUE(types.insert(f.type).second) << f.type;
        EXPECT_EQ(f.cardValue > 0, !f.cardName.empty()) << f.type;
        EXPECT_TRUE(f.gem.own) << f.type;
        coinRoom += f.coin.own;
    }
    EXPECT_EQ(coinRoom, 17);
    EXPECT_EQ(FindSpecialFish("cavoivang")->cardValue, 100);
    EXPECT_EQ(FindSpecialFish("canho"), nullptr);
}

TEST(SpecialFish, TheRoomsDifferWhereTheKillTableSaysSo) {
    EXPECT_EQ(KillShowOf("ech", false), nullptr);  // a coin room's frog dies like any small fish
    EXPECT_EQ(KillShowOf("ech", true)->death, FishDeath::Rotate);
    EXPECT_TRUE(KillShowOf("tienca", false)->coins);
    EXPECT_FALSE(KillShowOf("tienca", true)->coins);
    EXPECT_EQ(KillShowOf("cuavang", true)->death, FishDeath::CardPrize);
    EXPECT_EQ(KillShowOf("cuavang", false)->death, FishDeath::Speed);
    EXPECT_FLOAT_EQ(KillShowOf("cavoi", false)->seconds, 1.75f);
    EXPECT_FLOAT_EQ(KillShowOf("cavoi", true)->seconds, 1.5f);
}

}  // namespace
}  // namespace finshot::model
