// Kill odds: the return to player over many simulated strikes, and the pieces it rests on.
#include "server/rules/KillOdds.h"

#include "model/fair/StrikeDraw.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace finshot::server::rules;

namespace {

// Uniform in [0, 1) from the top 53 bits: the same numbers on every standard library.
double Uniform(std::mt19937_64& rng) { return static_cast<double>(rng() >> 11) * 0x1.0p-53; }

struct Kind {
    FishClass cls;
    std::int32_t multiplier;
    std::int32_t weight;
};

// A coin room's mix of multipliers and spawn weights, the jackpot fish included.
const std::vector<Kind> kRoomMix = {
    {FishClass::Ordinary, 2, 120}, {FishClass::Ordinary, 3, 110}, {FishClass::Ordinary, 4, 100},
    {FishClass::Ordinary, 5, 90},  {FishClass::Ordinary, 6, 80},  {FishClass::Ordinary, 8, 70},
    {FishClass::Ordinary, 10, 55}, {FishClass::Ordinary, 12, 50}, {FishClass::Ordinary, 15, 45},
    {FishClass::Ordinary, 18, 40}, {FishClass::Ordinary, 20, 35}, {FishClass::Ordinary, 25, 30},
    {FishClass::Ordinary, 30, 26}, {FishClass::Ordinary, 60, 12}, {FishClass::Ordinary, 80, 9},
    {FishClass::Ordinary, 100, 6}, {FishClass::Ordinary, 120, 5}, {FishClass::Ordinary, 150, 4},
    {FishClass::Ordinary, 200, 3}, {FishClass::Card, 100, 3},     {FishClass::Jackpot, 500, 1},
};

struct Totals {
    double bets = 0, wins = 0, fed = 0, pool = 0;
    std::int64_t jackpots = 0, luckyBoxes = 0;
    double Return() const { return (wins + fed) / bets; }
};

// The kill's two uniform numbers for strike number i.
using Source = std::function<finshot::model::fair::StrikeDraw(std::int64_t i)>;

Source PlainSource(std::uint64_t seed) {
    auto rng = std::make_shared<std::mt19937_64>(seed);
    return [rng](std::int64_t) { return finshot::model::fair::StrikeDraw{Uniform(*rng), Uniform(*rng)}; };
}

// The rooms' source: one seed per period of 10,000 strikes, each strike named as a room names it.
Source SeededSource(std::uint64_t seed) {
    auto rng = std::make_shared<std::mt19937_64>(seed);
    auto period = std::make_shared<finshot::model::fair::Seed>();
    return [rng, period](std::int64_t i) {
        if (i % 10'000 == 0)
            for (auto& b : *period) b = static_cast<std::uint8_t>((*rng)());
        const std::string bullet = "b" + std::to_string(i), fish = "f" + std::to_string(i / 3);
        return finshot::model::fair::DrawStrike(*period, {"gold_100_1", static_cast<std::uint64_t>(i / 10'000),
                                                          static_cast<std::uint64_t>(i / 7), bullet, fish});
    };
}

Totals Simulate(const OddsSettings& settings, std::int64_t shots, std::uint64_t seed, const Source& source) {
    std::mt19937_64 rng(seed);
    std::vector<int> weights;
    for (const Kind& k : kRoomMix) weights.push_back(k.weight);
    std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
    const std::int64_t bets[] = {100, 200, 500, 800};
    Totals t;
    for (std::int64_t i = 0; i < shots; ++i) {
        const std::int64_t bet = bets[rng() % 4];
        const Kind& k = kRoomMix[pick(rng)];
        t.bets += static_cast<double>(bet);
        const double feed = JackpotFeed(settings, bet);
        t.fed += feed;
        t.pool += feed;
        StrikeInput in{k.cls, k.multiplier, bet, static_cast<std::int64_t>(t.pool), true};
        const auto draw = source(i);
        const StrikeOutcome out = ResolveStrike(settings, in, draw.u1, draw.u2);
        t.fed += out.poolFeed;
        t.pool += out.poolFeed;
        if (out.jackpot) {
            ++t.jackpots;
            t.pool -= static_cast<double>(out.win);  // paid out of the pool: already counted as fed
        } else {
            t.wins += static_cast<double>(out.win);
        }
        if (out.luckyBox) ++t.luckyBoxes;
    }
    return t;
}

}  // namespace

// The plain generator and the seeded draw the rooms use: the return stays what is declared.
TEST(KillOdds, ReturnToPlayerWithinOnePercentOverAMillionShots) {
    for (const bool seeded : {false, true})
        for (const double rtp : {0.96, 0.90}) {
            OddsSettings s;
            s.returnToPlayer = rtp;
            const Totals t = Simulate(s, 1'000'000, 20240607, seeded ? SeededSource(77) : PlainSource(20240607));
            EXPECT_NEAR(t.Return(), rtp, 0.01) << "setting " << rtp << (seeded ? " seeded" : " plain");
            EXPECT_GT(t.jackpots, 0);     // the pool is paid out, not only fed
            EXPECT_GT(t.luckyBoxes, 0);
            EXPECT_GE(t.pool, 0.0);
        }
}

TEST(KillOdds, EveryMultiplierReturnsTheSameExpectedWin) {
    OddsSettings s;  // 96% with 1% into the jackpot: kills return 95% of the bet
    for (const std::int32_t m : {2, 15, 200, 500}) EXPECT_NEAR(KillChance(s, m) * m, 0.95, 1e-12) << m;
    EXPECT_EQ(KillChance(s, 0), 0.0);   // an unpriced fish never dies
    s.returnToPlayer = 5.0;             // a giveaway setting: certain kills, never beyond
    EXPECT_EQ(KillChance(s, 2), 1.0);
}

TEST(KillOdds, StrikesPayBetTimesMultiplierOrThePool) {
    OddsSettings s;
    const StrikeInput crab{FishClass::Ordinary, 15, 100, 0, false};
    const StrikeOutcome kill = ResolveStrike(s, crab, 0.0, 0.0);
    EXPECT_TRUE(kill.killed);
    EXPECT_EQ(kill.win, 1500);
    EXPECT_FALSE(kill.luckyBox);  // this fish gets no lucky box
    EXPECT_FALSE(ResolveStrike(s, crab, KillChance(s, 15), 0.0).killed);  // the boundary is a miss

    const StrikeInput small{FishClass::Ordinary, 2, 100, 0, true};
    EXPECT_TRUE(ResolveStrike(s, small, 0.0, 0.0).luckyBox);
    EXPECT_FALSE(ResolveStrike(s, small, 0.0, 0.5).luckyBox);
    const StrikeInput card{FishClass::Card, 100, 1000, 0, true};
    EXPECT_FALSE(ResolveStrike(s, card, 0.0, 0.0).luckyBox);  // a card fish pays its card

    const StrikeInput jackpot{FishClass::Jackpot, 500, 1000, 123456, false};
    const StrikeOutcome won = ResolveStrike(s, jackpot, 0.0, 0.0);
    EXPECT_TRUE(won.jackpot);
    EXPECT_EQ(won.win, 123456);
    const StrikeOutcome missed = ResolveStrike(s, jackpot, 0.99, 0.0);
    EXPECT_FALSE(missed.killed);
    EXPECT_NEAR(missed.poolFeed, 950.0, 1e-9);  // the kill share of the bet grows the pool

    EXPECT_FALSE(ResolveStrike(s, StrikeInput{FishClass::Ordinary, 2, 0, 0, false}, 0.0, 0.0).killed);  // no bet, no kill
}
