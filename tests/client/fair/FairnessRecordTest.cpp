// A visit's fairness record: strikes checked once their period is revealed, a seed that is
// not the committed one, the recording's lines read back, and the visit's totals.
#include "client/fair/FairnessRecord.h"

#include <gtest/gtest.h>

using namespace finshot;
using namespace finshot::client::fair;

namespace {

// Fills the seed with consecutive bytes from the given start, so TestSeed(1) is 1, 2, 3 and so on,
// and another start gives another seed.
model::fair::Seed TestSeed(std::uint8_t first) {
    model::fair::Seed seed{};
    for (std::size_t i = 0; i < seed.size(); ++i) seed[i] = static_cast<std::uint8_t>(first + i);
    return seed;
}

// Carries the commitment but not the seed, as a room would announce it. Room and period number
// must equal those in Decided, or the strikes would belong to no known period.
Period Announced(const model::fair::Seed& seed) {
    Period p;
    p.room = "gold_100_1";
    p.period = 1767225600000;
    p.commit = model::fair::Commitment(seed);
    return p;
}

// What the rule decides for a strike on a 2x fish with this seed.
Strike Decided(const model::fair::Seed& seed, std::uint64_t tick) {
    Strike s;
    s.room = "gold_100_1";
    s.period = 1767225600000;
    s.tick = tick;
    s.bullet = "b" + std::to_string(tick);
    s.fish = "f7";
    s.input = {model::FishClass::Ordinary, 2, 100, 0, true};
    // The draw depends on the seed, room, period, tick, bullet and fish together, so each tick
    // gets its own draw and the record can repeat it from the strike's fields.
    const auto draw = model::fair::DrawStrike(seed, {s.room, static_cast<std::uint64_t>(s.period), s.tick, s.bullet, s.fish});
    const auto out = model::ResolveStrike({}, s.input, draw.u1, draw.u2);
    // The outcome is copied from the rule, which makes the strike an honest one; tests forge a
    // strike by changing these fields afterwards.
    s.killed = out.killed;
    s.pay = out.win;
    s.luckyBox = out.luckyBox;
    return s;
}

}  // namespace

TEST(FairnessRecord, StrikesWaitForTheRevealThenMatchOrNameTheDifference) {
    const auto seed = TestSeed(1);
    FairnessRecord r;
    EXPECT_TRUE(r.Commit(Announced(seed)));
    EXPECT_FALSE(r.Commit(Announced(TestSeed(9))));  // the first commitment of a period stands
    for (std::uint64_t t = 1; t <= 40; ++t) r.Add(Decided(seed, t));
    Strike forged = Decided(seed, 41);
    // The result is flipped and the pay adjusted to suit, 200 for a kill at 2x on a bet of 100.
    // The strike then agrees with itself, and only the seed can show that it is wrong.
    forged.killed = !forged.killed;
    forged.pay = forged.killed ? 200 : 0;
    r.Add(forged);
    // Before the reveal nothing can be judged, so the 40 honest strikes and the forged one all
    // wait.
    EXPECT_EQ(r.Sum().pending, 41u);
    ASSERT_EQ(r.Unrevealed().size(), 1u);

    // Revealing the seed checks the waiting strikes in one go: 41 pending become 41 checked, one
    // of them a mismatch. The seed fits its commitment, so no problem is recorded against the
    // period itself.
    EXPECT_TRUE(r.Reveal("gold_100_1", 1767225600000, model::fair::HexOf(seed)));
    const Totals t = r.Sum();
    EXPECT_EQ(t.checked, 41u);
    EXPECT_EQ(t.mismatches, 1u);
    EXPECT_EQ(r.strikes().back().verdict, Verdict::Mismatch);
    EXPECT_NE(r.strikes().back().why.find("the seed says"), std::string::npos);
    EXPECT_TRUE(r.problems().empty());
    EXPECT_TRUE(r.Unrevealed().empty());
    // A strike heard after the reveal is checked at once.
    r.Add(Decided(seed, 42));
    EXPECT_EQ(r.strikes().back().verdict, Verdict::Match);
}

TEST(FairnessRecord, ASeedThatIsNotTheCommittedOneIsAProblemAndNamesStrikes) {
    const auto seed = TestSeed(1);
    FairnessRecord r;
    r.Commit(Announced(seed));
    for (std::uint64_t t = 1; t <= 20; ++t) r.Add(Decided(seed, t));
    // The last argument is the line the seed was read from, and it turns up in the problem text.
    // Reveal returns false here but still gives the period's strikes a verdict.
    EXPECT_FALSE(r.Reveal("gold_100_1", 1767225600000, model::fair::HexOf(TestSeed(2)), 12));
    ASSERT_EQ(r.problems().size(), 1u);
    EXPECT_NE(r.problems()[0].find("line 12"), std::string::npos);
    EXPECT_NE(r.problems()[0].find("does not match its commitment"), std::string::npos);
    EXPECT_EQ(r.Sum().mismatches, 20u);  // every strike of the period: the seed proves nothing

    // Without a commitment the seed could have been chosen afterwards, so even a strike that
    // follows from it counts as a mismatch.
    FairnessRecord uncommitted;
    uncommitted.Add(Decided(seed, 1));
    EXPECT_FALSE(uncommitted.Reveal("gold_100_1", 1767225600000, model::fair::HexOf(seed)));
    EXPECT_EQ(uncommitted.Sum().mismatches, 1u);  // checked, but not trusted
    EXPECT_FALSE(uncommitted.Reveal("gold_100_1", 5, "not hex"));
    EXPECT_EQ(uncommitted.problems().size(), 2u);
}

TEST(FairnessRecord, LinesReadBackAsWritten) {
    const Period p = Announced(TestSeed(1));
    std::string error;
    const auto period = PeriodFromLine(CommitLine(p), error);
    ASSERT_TRUE(period) << error;
    EXPECT_EQ(period->commit, p.commit);
    EXPECT_EQ(period->odds.returnToPlayer, p.odds.returnToPlayer);

    Strike s = Decided(TestSeed(1), 77);
    // Each input field gets a value unlike the one Decided gave it, so a field lost on the way out
    // or back would show.
    s.input = {model::FishClass::Jackpot, 500, 1000, 123456, false};
    s.type = "jackpotfish";
    const auto back = StrikeFromLine(StrikeLine(s), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->Name(), "tick 77 bullet b77 fish f7");
    EXPECT_EQ(back->input.fishClass, model::FishClass::Jackpot);
    EXPECT_EQ(back->input.jackpotPool, 123456);
    EXPECT_EQ(back->type, "jackpotfish");

    nlohmann::json broken = StrikeLine(s);
    // A number in place of a bool is refused rather than converted, and the error names the field.
    broken["killed"] = 1;
    EXPECT_FALSE(StrikeFromLine(broken, error));
    EXPECT_EQ(error, "\"killed\" is missing or not a bool");
    broken = StrikeLine(s);
    broken["class"] = "shark";
    EXPECT_FALSE(StrikeFromLine(broken, error));
}

TEST(FairnessRecord, PushedStrikesAndTotalsWithTheirInterval) {
    platform::typed::Object push;
    // Room, period and tick are shared by the whole push, while the arrays run in parallel: entry
    // i of each describes strike i. The flags pack several facts into one byte: 5 reads back as a
    // kill with lucky boxes, and 16, a 2 shifted up by three bits, goes with the jackpot strike.
    push.PutUtfString("fair_room", "gold_100_1")
        .PutLong("fair_period", 9)
        .PutLong("tick", 500)
        .PutUtfStringArray("bullet", {"b1", "b2"})
        .PutUtfStringArray("fish", {"f1", "f2"})
        .PutUtfStringArray("type", {"canho", "jackpotfish"})
        .PutIntArray("mult", {2, 500})
        .PutLongArray("bet", {100, 100})
        .PutLongArray("pool", {0, 5000})
        .PutLongArray("pay", {200, 0})
        .PutByteArray("flags", {1 | 4, 2 << 3});
    const auto strikes = StrikesFromPush(push);
    ASSERT_EQ(strikes.size(), 2u);
    EXPECT_TRUE(strikes[0].killed && strikes[0].input.luckyBoxes);
    EXPECT_EQ(strikes[1].input.fishClass, model::FishClass::Jackpot);
    EXPECT_EQ(strikes[1].input.jackpotPool, 5000);
    push.PutLongArray("pay", {200});  // arrays of unequal length: nothing is read
    EXPECT_TRUE(StrikesFromPush(push).empty());

    FairnessRecord r;
    // No period was committed for these strikes, yet their money counts in the totals: 200 won on
    // 200 spent gives an observed return of 1.
    for (const Strike& s : strikes) r.Add(s);
    const Totals t = r.Sum();
    EXPECT_EQ(t.spent, 200);
    EXPECT_EQ(t.won, 200);
    EXPECT_DOUBLE_EQ(t.observed, 1.0);
    EXPECT_LT(t.low, 1.0);
    EXPECT_GT(t.high, 1.0);
    // 2x fish at 95% / 2, the jackpot at 0.5% of its pool.
    EXPECT_NEAR(t.expected, 95.0 + 0.005 * 5000, 1e-9);

    // A short visit without a win: the interval still shows how little it says.
    FairnessRecord misses;
    Strike miss = strikes[0];
    miss.killed = false;
    miss.pay = 0;
    // Twenty misses give an observed return of 0. The lower bound stops at 0, while the upper one
    // must stay above 0.4 and not shrink to the observed value.
    for (int i = 0; i < 20; ++i) misses.Add(miss);
    const Totals m = misses.Sum();
    EXPECT_EQ(m.observed, 0.0);
    EXPECT_EQ(m.low, 0.0);
    EXPECT_GT(m.high, 0.4);
}
