// The arena's prize table and how a match is settled.
#include "server/rules/ArenaRules.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace finshot;
using namespace finshot::server::rules;

TEST(ArenaRules, PrizePoolFollowsTheTable) {
    struct Case {
        std::int64_t stake;
        std::int32_t players;
        std::int64_t pool;
    };
    for (const Case c : {Case{5000, 2, 9500}, {5000, 3, 14250}, {5000, 4, 19000}, {10000, 2, 19000}, {10000, 3, 28500},
                         {10000, 4, 38000}, {15000, 2, 28500}, {15000, 3, 42750}, {15000, 4, 57000},
                         {333, 3, 949},  // 333 x 285 = 94905: truncated
                         {5000, 1, 0}, {5000, 0, 0}, {5000, 5, 0}, {0, 4, 0}, {-5000, 2, 0}})
        EXPECT_EQ(model::ArenaPrizePool(c.stake, c.players), c.pool) << c.stake << " x " << c.players;
}

TEST(ArenaRules, SettlementBalancesAndTiesShare) {
    struct Case {
        std::int64_t stake;
        std::vector<std::int64_t> scores;
        std::vector<std::int64_t> prizes;
    };
    const Case cases[] = {
        {5000, {40, 90, 10, 0}, {0, 19000, 0, 0}},
        {5000, {90, 40, 90, 10}, {9500, 0, 9500, 0}},
        {10000, {7, 7, 7}, {9500, 9500, 9500}},        // 28500 three ways
        {15000, {3, 3, 3}, {14250, 14250, 14250}},
        {333, {5, 5, 5}, {316, 316, 316}},             // 949 / 3, 1 left to the house
        {5000, {0, 0}, {4750, 4750}},                  // nobody scored: the two share
        {5000, {12, 30}, {0, 9500}},
        {333, {1, 1, 1, 0}, {421, 421, 421, 0}},       // 1265 / 3, 2 left to the house
        {5000, {50}, {0}},                             // alone: no pool
    };
    for (const Case& c : cases) {
        const ArenaSettlement s = SettleArena(c.stake, c.scores);
        EXPECT_EQ(s.prizes, c.prizes) << c.stake << " with " << c.scores.size() << " players";
        EXPECT_EQ(s.stakes, c.stake * static_cast<std::int64_t>(c.scores.size()));
        EXPECT_EQ(std::accumulate(s.prizes.begin(), s.prizes.end(), std::int64_t{0}) + s.house, s.stakes);
        EXPECT_GE(s.house, 0);
    }
}
