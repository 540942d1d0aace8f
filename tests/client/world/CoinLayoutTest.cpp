/*
 * Pins down the table that turns a payout multiplier into rows of coin positions, for coin and gem
 * flights. The tests compare the number of rows and coins, the spread and the heights with fixed
 * values, so a change to the layout has to be made here as well.
 */
#include "model/payout/CoinLayout.h"

#include <gtest/gtest.h>

#include <set>

using namespace finshot::model;

namespace {

struct Case {
    int multiplier;
    std::size_t rows;
    std::size_t coins;
    float widest;  // largest |x| in row 1
};

TEST(CoinLayout, CountsRowsAndSpreadByMultiplier) {
    const Case coin[] = {{5, 1, 3, 0.5f},    {6, 1, 4, 0.75f},   {8, 1, 5, 1},       {10, 1, 6, 1.25f},
                         {12, 1, 6, 1.25f},  {15, 1, 7, 1.75f},  {18, 2, 8, 0.75f},  {20, 2, 10, 1},
                         {25, 2, 12, 1.25f}, {30, 2, 14, 1.5f},  {35, 2, 14, 1.5f},  {40, 2, 16, 1.75f}};
    const Case gem[] = {{5, 1, 3, 0.8f},   {6, 1, 4, 1.2f},   {8, 1, 5, 1.6f},  {10, 1, 6, 2},
                        {12, 1, 6, 2},     {15, 1, 7, 2.2f},  {18, 2, 8, 1.2f}, {20, 2, 10, 1.6f},
                        {25, 2, 12, 2},    {30, 2, 14, 2.2f}, {35, 2, 14, 2.2f}, {40, 2, 16, 2.2f}};
    // The pairs hold plain pointers that no longer know the array length, so both tables must keep
    // exactly twelve entries to match the loop below.
    for (auto [kind, cases] : {std::pair{CoinFlightKind::Coin, std::begin(coin)}, std::pair{CoinFlightKind::Gem, std::begin(gem)}})
        for (auto c = cases; c != cases + 12; ++c) {
            CoinLayout l = CoinFlightLayout(c->multiplier, kind);
            EXPECT_EQ(l.Rows(), c->rows) << c->multiplier;
            EXPECT_EQ(l.Count(), c->coins) << c->multiplier;
            EXPECT_FLOAT_EQ(l.row1.back().x, c->widest) << c->multiplier;
            // A row is centred on zero: its first coin mirrors its last.
            EXPECT_FLOAT_EQ(l.row1.front().x, -c->widest) << c->multiplier;
            for (std::size_t i = 1; i < l.row1.size(); ++i) EXPECT_LT(l.row1[i - 1].x, l.row1[i].x);  // left to right
        }
}

TEST(CoinLayout, MultipliersWithoutCoins) {
    // Values between, below and above the listed multipliers give an empty layout; they are not
    // rounded to a neighbour, so 7 does not borrow from 6 or 8.
    for (int m : {0, 1, 2, 3, 7, 9, 50, 100, -5})
        for (auto kind : {CoinFlightKind::Coin, CoinFlightKind::Gem}) {
            EXPECT_EQ(CoinFlightLayout(m, kind).Count(), 0u) << m;
            EXPECT_EQ(CoinFlightLayout(m, kind).Rows(), 0u) << m;
        }
}

TEST(CoinLayout, RowHeightsAndTheSecondRowsOffsets) {
    CoinLayout coins = CoinFlightLayout(40);
    for (const auto& s : coins.row1) EXPECT_EQ(s.y, 1.0f);
    for (const auto& s : coins.row2) EXPECT_EQ(s.y, 1.75f);
    for (std::size_t i = 0; i < coins.row1.size(); ++i) EXPECT_EQ(coins.row2[i].x, coins.row1[i].x);

    CoinLayout gems = CoinFlightLayout(40, CoinFlightKind::Gem);
    for (const auto& s : gems.row2) EXPECT_EQ(s.y, 1.7f);
    std::vector<float> second;
    for (const auto& s : gems.row2) second.push_back(s.x);
    // Evenly spaced by 0.8 and wider than the first row, which ends at 2.2. The comparison is
    // exact, so offsets summed up in steps could miss by rounding.
    EXPECT_EQ(second, (std::vector<float>{-2.8f, -2, -1.2f, -0.4f, 0.4f, 1.2f, 2, 2.8f}));
    EXPECT_EQ(gems.row1[1].x, -1.4f);  // the gem room's first row is spaced unevenly
    EXPECT_EQ(gems.row1[2].x, -1.2f);

    CoinLayout fifteen = CoinFlightLayout(15);
    std::vector<float> xs;
    for (const auto& s : fifteen.row1) xs.push_back(s.x);
    // The outermost coins sit 0.75 from their neighbours, the inner ones 0.5 apart.
    EXPECT_EQ(xs, (std::vector<float>{-1.75f, -1, -0.5f, 0, 0.5f, 1, 1.75f}));
}

}  // namespace
