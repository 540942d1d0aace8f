// The seeded draw of a strike: the written rule byte for byte, and the check built on it.
#include "model/fair/StrikeDraw.h"

#include <gtest/gtest.h>

using namespace finshot::model;
using namespace finshot::model::fair;

namespace {

// A fixed seed of bytes 00, 01, 02 and so on, which makes the expected numbers below repeatable.
Seed CountingSeed() {
    Seed seed{};
    for (std::size_t i = 0; i < seed.size(); ++i) seed[i] = static_cast<std::uint8_t>(i);
    return seed;
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    char buf[3];
    for (const auto b : bytes) {
        std::snprintf(buf, sizeof buf, "%02x", b);
        out += buf;
    }
    return out;
}

const StrikeKey kKey{"gold_100_1", 1767225600000, 1234, "b17", "f42"};

}  // namespace

// The vector of docs/fairness.md, computed apart from this code.
TEST(StrikeDraw, MatchesTheWrittenTestVector) {
    // Each text goes in behind a two-byte length and each number as eight bytes, high byte first:
    // 000a and gold_100_1, then 1767225600000 as 0000019b76daa800, 1234 as 00000000000004d2, and
    // last 0003 with b17 and 0003 with f42.
    EXPECT_EQ(Hex(StrikeMessage(kKey)), "000a676f6c645f3130305f310000019b76daa80000000000000004d200036231370003663432");
    const StrikeDraw d = DrawStrike(CountingSeed(), kKey);
    // Both draws are whole numbers below 2^53 scaled by 2^-53, which a double holds exactly, so
    // plain equality works here. u1 comes to about 0.744 and u2 to about 0.974.
    EXPECT_EQ(d.u1, 6705510591439559.0 * 0x1.0p-53);
    EXPECT_EQ(d.u2, 8774958622720489.0 * 0x1.0p-53);
    EXPECT_EQ(Commitment(CountingSeed()), "630dcd2966c4336691125448bbb25b4ff412a49c732db2c8abc1b8581bd710dd");
    // The rooms' drawer gives the same numbers, strike after strike.
    StrikeDrawer drawer(CountingSeed());
    // One drawer serves six ticks in a row, 1234 to 1239, so anything left over from an earlier
    // draw would show as a difference from the one-off call.
    for (std::uint64_t tick = 1234; tick < 1240; ++tick) {
        const StrikeKey key{kKey.room, kKey.period, tick, kKey.bullet, kKey.fish};
        const StrikeDraw once = DrawStrike(CountingSeed(), key), again = drawer.Draw(key);
        EXPECT_EQ(once.u1, again.u1);
        EXPECT_EQ(once.u2, again.u2);
    }
}

TEST(StrikeDraw, EveryPartOfTheKeyChangesTheDraw) {
    const Seed seed = CountingSeed();
    const double base = DrawStrike(seed, kKey).u1;
    Seed other = seed;
    other[31] ^= 1;
    EXPECT_NE(DrawStrike(other, kKey).u1, base);
    const StrikeKey changed[] = {{"gold_100_2", kKey.period, kKey.tick, kKey.bullet, kKey.fish},
                                 {kKey.room, kKey.period + 1, kKey.tick, kKey.bullet, kKey.fish},
                                 {kKey.room, kKey.period, kKey.tick + 1, kKey.bullet, kKey.fish},
                                 {kKey.room, kKey.period, kKey.tick, "b18", kKey.fish},
                                 {kKey.room, kKey.period, kKey.tick, kKey.bullet, "f43"},
                                 // the lengths keep the fields apart: "b17"+"f42" is not "b17f"+"42"
                                 {kKey.room, kKey.period, kKey.tick, "b17f", "42"}};
    for (const StrikeKey& k : changed) EXPECT_NE(DrawStrike(seed, k).u1, base) << k.room << k.bullet << k.fish;
}

TEST(StrikeDraw, SeedsReadBackFromHexAndFreshOnesDiffer) {
    const Seed seed = CountingSeed();
    EXPECT_EQ(SeedFromHex(HexOf(seed)), seed);
    std::string upper = HexOf(seed);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(SeedFromHex(upper), seed);
    // Refused are an empty text, one a byte short, one a byte too long, and one of the right
    // length whose first two characters are not hex digits.
    for (const std::string& bad : {std::string(), HexOf(seed).substr(2), HexOf(seed) + "00", "zz" + HexOf(seed).substr(2)})
        EXPECT_FALSE(SeedFromHex(bad)) << bad;
    const auto a = NewSeed(), b = NewSeed();
    // Ends the test here when a seed is not made, since the next line dereferences both.
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
}

TEST(StrikeDraw, MismatchNamesWhatTheSeedDecidesOtherwise) {
    OddsSettings odds;
    const Seed seed = CountingSeed();
    // u1 = 0.744...: a fish paying 1x dies at 95%, one paying 2x does not at 47.5%.
    SeenStrike seen{kKey, StrikeInput{FishClass::Ordinary, 1, 100, 0, false}, true, 100, false};
    EXPECT_EQ(StrikeMismatch(odds, seed, seen), "");
    seen.pay = 90;
    EXPECT_EQ(StrikeMismatch(odds, seed, seen), "paid 90 but the seed says 100");
    // The chance falls to 47.5% and 0.744 lies above it, so the seed says missed. The pay of 200
    // is what a 2x kill gives, which leaves the kill as the only false claim.
    seen.input.multiplier = 2;
    seen.pay = 200;
    EXPECT_EQ(StrikeMismatch(odds, seed, seen), "killed but the seed says missed");
    seen.killed = false;
    seen.pay = 0;
    EXPECT_EQ(StrikeMismatch(odds, seed, seen), "");
    Seed other = seed;
    other[0] ^= 0x80;
    // Another seed decides at least one of a few strikes otherwise.
    int differs = 0;
    for (std::uint64_t t = 0; t < 20; ++t) {
        SeenStrike s = seen;
        s.key.tick = t;
        // The record is built from seed itself, so seed must agree with it on each tick. At a
        // 47.5% chance, two unrelated seeds part on about half of the strikes: 2 * 0.475 * 0.525
        // is 0.499.
        s.killed = ResolveStrike(odds, s.input, DrawStrike(seed, s.key).u1, 0.9).killed;
        s.pay = s.killed ? 200 : 0;
        EXPECT_EQ(StrikeMismatch(odds, seed, s), "");
        if (!StrikeMismatch(odds, other, s).empty()) ++differs;
    }
    EXPECT_GT(differs, 0);
}
