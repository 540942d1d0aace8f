// The shared movement rules: turn points, headings, bonus decay, lag catch-up, bullet flight
// and the hit box.
#include "model/motion/BulletMotion.h"
#include "model/motion/FishMotion.h"
#include "model/motion/HitBox.h"
#include "model/motion/PlayField.h"
#include "model/motion/SpeedSchedule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace finshot::model {
namespace {

FishPath MakePath(int initAngle, std::vector<std::string> frame) {
    FishPath p;
    p.id = "p";
    p.initAngel = initAngle;
    for (const std::string& turn : frame) p.AddTurn(turn);
    return p;
}

// The fish starts at the origin, so posX and posY after a run are the distance it has moved.
FishMotion Placed(const FishPath& path, float speed = 0.1f, float bonus = 0.0f) {
    FishMotion m;
    PlaceFish(m, path, 0.0f, 0.0f, speed, bonus);
    return m;
}

TEST(FishMotionTest, TurnPointAtStepZeroIsNeverTaken) {
    const FishPath path = MakePath(0, {"0_90"});
    FishMotion m = Placed(path);
    // The step count goes up before the pending point is compared, so the first comparison is with
    // 1 and a point at step 0 never matches. It stays pending for the whole run.
    for (int i = 0; i < 200; ++i) StepFish(m, path);
    EXPECT_EQ(m.currentAngle, 0);
    EXPECT_EQ(m.directorIndex, 0);
    EXPECT_EQ(m.frameLife, 200);
}

TEST(FishMotionTest, TurnStartsAtItsStepAndTakesOneDegreePerStep) {
    const FishPath path = MakePath(0, {"5_90"});
    FishMotion m = Placed(path);
    for (int i = 0; i < 4; ++i) StepFish(m, path);
    EXPECT_EQ(m.currentAngle, 0);
    StepFish(m, path);  // step 5 picks the point and turns at once
    EXPECT_EQ(m.nextAngle, 90);
    EXPECT_EQ(m.currentAngle, 1);
    // Step 5 already turned the fish to 1 degree, so 88 more steps bring it to 89 and one more to
    // 90. The extra step after that checks that the turn stops at the target.
    for (int i = 0; i < 88; ++i) StepFish(m, path);
    EXPECT_EQ(m.currentAngle, 89);
    StepFish(m, path);
    EXPECT_EQ(m.currentAngle, 90);  // 90 steps for 90 degrees
    StepFish(m, path);
    EXPECT_EQ(m.currentAngle, 90);
}

TEST(FishMotionTest, OnlyThePendingPointIsCompared) {
    // The second point's step lies before the first's: it can never be reached.
    const FishPath path = MakePath(0, {"10_20", "5_-40", "30_0"});
    FishMotion m = Placed(path);
    for (int i = 0; i < 100; ++i) StepFish(m, path);
    // After the point at step 10 is taken, the pending one asks for step 5, which has passed. It
    // also blocks the point at step 30 behind it, so the heading stays at 20 instead of returning
    // to 0.
    EXPECT_EQ(m.directorIndex, 1);
    EXPECT_EQ(m.nextAngle, 20);
    EXPECT_EQ(m.currentAngle, 20);
}

TEST(FishMotionTest, HeadingsAreNotWrapped) {
    const FishPath path = MakePath(10, {"1_350"});
    FishMotion m = Placed(path);
    // The turn starts with step 1 and covers 350 - 10 = 340 degrees, one per step, so 339 steps
    // end at 349. Wrapping would have taken 20 steps the other way.
    for (int i = 0; i < 339; ++i) StepFish(m, path);
    EXPECT_EQ(m.currentAngle, 349);  // the long way round, through 340 degrees
    StepFish(m, path);
    EXPECT_EQ(m.currentAngle, 350);
}

TEST(FishMotionTest, BonusAddsDistanceAndIsUsedUpAfterTenSteps) {
    const FishPath path = MakePath(0, {});
    FishMotion m = Placed(path, 0.1f, 0.01f);
    StepFish(m, path);
    // At heading 0 the whole move lies on x, so direction.x is speed plus bonus: 0.1 + 0.01.
    EXPECT_FLOAT_EQ(m.direction.x, 0.11f);
    for (int i = 0; i < 8; ++i) StepFish(m, path);
    EXPECT_GT(m.bonus, 0.0f);
    StepFish(m, path);
    // The tenth step must leave exactly zero and not a rounding remainder, as EXPECT_EQ compares
    // floats exactly. The eleventh step then moves by the speed alone.
    EXPECT_EQ(m.bonus, 0.0f);
    StepFish(m, path);
    EXPECT_FLOAT_EQ(m.direction.x, 0.1f);
}

TEST(FishMotionTest, MultiplierScalesTheMoveNotTheDirection) {
    const FishPath path = MakePath(90, {});
    FishMotion m = Placed(path, 0.2f);
    StepFish(m, path, 0.5f);
    // direction keeps the unscaled step of 0.2; the multiplier is applied only when the position
    // moves, giving 0.2 * 0.5 = 0.1.
    EXPECT_FLOAT_EQ(m.direction.y, 0.2f);
    EXPECT_FLOAT_EQ(m.posY, 0.1f);
}

TEST(FishMotionTest, LagSplitsIntoWholeStepsAndAFraction) {
    struct Case {
        // A step lasts 20 ms, so 45 ms is two whole steps and 5 ms over. A negative lag counts as
        // no lag.
        int lag, whole, rest;
    } cases[] = {{0, 0, 0}, {19, 0, 19}, {20, 1, 0}, {45, 2, 5}, {100, 5, 0}, {-30, 0, 0}};
    for (const auto& c : cases) {
        const CatchUpPlan plan = PlanCatchUp(c.lag);
        EXPECT_EQ(plan.whole, c.whole) << c.lag;
        EXPECT_EQ(plan.restMs, c.rest) << c.lag;
    }
}

TEST(FishMotionTest, CatchUpMovesWithoutCountingOrTakingTurnPoints) {
    const FishPath path = MakePath(0, {"1_90"});
    FishMotion m = Placed(path, 0.2f);
    // Set by hand so that there is a turn to carry on with. Catch-up still turns one degree per
    // step, 2 after two calls, but must not take the point at step 1.
    m.nextAngle = 10;
    CatchUpStep(m);
    CatchUpStep(m);
    EXPECT_EQ(m.frameLife, 0);
    EXPECT_EQ(m.directorIndex, 0);
    EXPECT_EQ(m.currentAngle, 2);
    const float before = m.posX;
    // CatchUpRest returns the shift it has already added to the position; a caller that adds it
    // again would move the fish twice.
    const Step2 shift = CatchUpRest(m, 5);  // 45 ms: two steps and 5/20 of one
    EXPECT_FLOAT_EQ(shift.x, m.direction.x * 5.0f / 20.0f);
    EXPECT_FLOAT_EQ(m.posX, before + shift.x);
}

TEST(FishMotionTest, ReplayEqualsSteppingOneByOne) {
    const FishPath path = MakePath(30, {"40_90", "120.7_-45", "400_180"});
    // b is copied after a is placed, so both runs start from the same state.
    FishMotion a = Placed(path, 0.05f, 0.02f), b = a;
    ReplayFish(a, path, 2000);
    for (int i = 0; i < 2000; ++i) StepFish(b, path, 1.0f);
    // Compared exactly, not within a tolerance: the replay has to do the same float operations in
    // the same order as single steps.
    EXPECT_EQ(a.posX, b.posX);
    EXPECT_EQ(a.posY, b.posY);
    EXPECT_EQ(a.currentAngle, b.currentAngle);
    EXPECT_EQ(a.frameLife, 2000);
}

TEST(BulletMotionTest, LagShiftsTheStartByWholeAndPartSteps) {
    BulletMotion b;
    PlaceBullet(b, 1.0f, -2.0f, 0.0f, 0.3f, 0, 1);
    EXPECT_EQ(b.posX, 1.0f);
    EXPECT_EQ(b.posY, -2.0f);
    PlaceBullet(b, 1.0f, -2.0f, 0.0f, 0.3f, 50, 1);
    // 50 ms is 2.5 steps of 20 ms, so at heading 0 the bullet starts 2.5 * 0.3 = 0.75 further
    // along x.
    EXPECT_FLOAT_EQ(b.posX, 1.0f + 2.5f * 0.3f);
    EXPECT_EQ(b.gunPos, 1);
}

TEST(BulletMotionTest, StraightUpFromBelowLeavesWithItsThirtySecondStep) {
    BulletMotion b;
    PlaceBullet(b, 0.0f, -3.5f, 90.0f, 0.3f, 0, 3);
    int steps = 0;
    while (!BulletOutOfField(b.posX, b.posY)) {
        StepBullet(b);
        ++steps;
        // Ends the loop with a failure if the bullet never leaves the field.
        ASSERT_LT(steps, 1000);
    }
    // From -3.5 the bullet is at 5.8 after 31 steps of 0.3 and at 6.1 after 32, the first position
    // past the limit of 6.
    EXPECT_EQ(steps, 32);
    // The cosine of 90 degrees is not exactly zero in floating point, so x may drift slightly.
    EXPECT_NEAR(b.posX, 0.0f, 1e-5f);
}

TEST(PlayFieldTest, BoundsAreStrict) {
    // A position exactly on the limit is still inside. Bullets leave at 10 by 6 and fish at 12 by
    // 7, so a fish can be in play where a bullet is already gone.
    EXPECT_FALSE(BulletOutOfField(10.0f, 6.0f));
    EXPECT_TRUE(BulletOutOfField(10.01f, 0.0f));
    EXPECT_TRUE(BulletOutOfField(0.0f, -6.01f));
    EXPECT_FALSE(FishOutOfField(-12.0f, 7.0f));
    EXPECT_TRUE(FishOutOfField(-12.01f, 0.0f));
    EXPECT_TRUE(FishOutOfField(0.0f, 7.01f));
}

// The looked-up whole headings must be the computed ones to the bit, inside the table, at its
// ends and past them (where it falls back), for the lengths fish use and odd ones.
TEST(PlayFieldTest, WholeHeadingsEqualComputedHeadingsToTheBit) {
    for (float length : {0.0f, 0.01f, 0.0375f, 1.0f, -0.5f, 3.7e-7f})
        for (std::int32_t d = -2000; d <= 2000; ++d) {
            const Step2 looked = WholeHeading(d, length), computed = Heading(static_cast<float>(d), length);
            ASSERT_EQ(std::memcmp(&looked, &computed, sizeof looked), 0) << d << " degrees, length " << length;
        }
}

TEST(HitBoxTest, EdgeOfTheBoxIsAMiss) {
    struct Case {
        float bx, by;
        bool hit;
    } cases[] = {
        {2.0f, 1.0f, true},  {2.5f, 1.0f, false}, {1.5f, 1.0f, false}, {2.0f, 1.5f, false},
        {2.0f, 0.5f, false}, {2.49f, 1.49f, true}, {2.49f, 1.51f, false},
    };
    // The box reaches from 1.5 to 2.5 in x and 0.5 to 1.5 in y. Both axes must be inside: (2.49,
    // 1.51) misses on y alone.
    for (const auto& c : cases)
        EXPECT_EQ(InHitBox(2.0f, 1.0f, 0.5f, c.bx, c.by), c.hit) << c.bx << "," << c.by;
    // A square, not a circle: the corner is inside.
    EXPECT_TRUE(InHitBox(0.0f, 0.0f, 1.0f, 0.9f, 0.9f));
}

TEST(HitBoxTest, OwnSeatCornerZoneLetsBulletsThrough) {
    // Fish at (-3, 4): over seat 1's gun.
    EXPECT_FALSE(BulletHitsFish(-3.0f, 4.0f, 0.5f, -3.0f, 4.0f, 1));
    // Same fish and same spot, but a shot from seat 2: the zone lets through only the bullets of
    // its own seat.
    EXPECT_TRUE(BulletHitsFish(-3.0f, 4.0f, 0.5f, -3.0f, 4.0f, 2));
    struct Case {
        int seat;
        float fx, fy;
    } zones[] = {{1, -3.0f, 4.0f}, {2, 3.0f, 4.0f}, {3, 3.0f, -4.0f}, {4, -3.0f, -4.0f}};
    for (const auto& z : zones) {
        // Tries each of the four seats against each zone, so a zone that answers to a second seat
        // fails too.
        for (int seat = 1; seat <= 4; ++seat)
            EXPECT_EQ(InSeatZone(seat, z.fx, z.fy), seat == z.seat) << "seat " << seat << " zone " << z.seat;
    }
    // The zone edges are open.
    EXPECT_FALSE(InSeatZone(1, -4.3f, 4.0f));
    EXPECT_FALSE(InSeatZone(1, -3.0f, 3.3f));
    EXPECT_FALSE(InSeatZone(0, -3.0f, 4.0f));
}

TEST(SpeedScheduleTest, MultiplierHoldsFromItsTickAndALaterAnnouncementReplacesLaterOnes) {
    SpeedSchedule s;
    EXPECT_EQ(s.At(0), 1.0f);
    s.Set(10, 0.3f);
    s.Set(20, 0.6f);
    const struct {
        std::int64_t tick;
        float m;
    } cases[] = {{9, 1.0f}, {10, 0.3f}, {19, 0.3f}, {20, 0.6f}, {1000, 0.6f}};
    for (const auto& c : cases) EXPECT_EQ(s.At(c.tick), c.m) << c.tick;
    s.Set(15, 1.0f);  // an early end: the change at 20 is gone
    // Set(15) drops the change at 20, so its value holds from tick 15 onwards.
    EXPECT_EQ(s.At(25), 1.0f);
    EXPECT_EQ(s.Latest(), 1.0f);
    s.Forget(12);  // what rules tick 12 stays
    EXPECT_EQ(s.At(12), 0.3f);
    // The changes at 10 and 15 both remain. The one at 10 lies before 12 but still rules ticks 12
    // to 14; without it At(12) would fall back to 1.
    EXPECT_EQ(s.changes().size(), 2u);
}

TEST(SpeedScheduleTest, StepsLookTheirMultiplierUpByTheirRoomTick) {
    // Two fish of different ages under one schedule: each step k of a fish born at b is
    // multiplied by the value at tick b + k, so a replay from birth lands where the live fish is.
    const FishPath path = MakePath(30, {"40_90", "120_-45"});
    SpeedSchedule s;
    s.Set(50, 2.0f);
    s.Set(130, 0.0f);
    s.Set(170, 1.0f);
    // Turn points go by the fish's own step count and the multiplier by the room's tick. For the
    // fish born at 37, the turn at step 40 falls on tick 77.
    for (const std::int64_t born : {0, 37}) {
        FishMotion live = Placed(path, 0.05f), replay = live;
        for (std::int64_t tick = born + 1; tick <= 200; ++tick) StepFish(live, path, s.At(tick));
        // k only counts the repeats. The tick comes from replay.frameLife, which StepFish raises:
        // with 0 steps done and birth at 37 the next tick is 38, the first one the live fish was
        // stepped on.
        for (int k = 0; k < live.frameLife; ++k) StepFish(replay, path, s.At(NextStepTick(born, replay.frameLife)));
        EXPECT_EQ(live.posX, replay.posX) << born;
        EXPECT_EQ(live.posY, replay.posY) << born;
    }
    // Frozen steps do not move the fish.
    FishMotion m = Placed(path, 0.05f);
    // Tick 140 lies between the changes at 130 and 170, where the multiplier is 0.
    StepFish(m, path, s.At(140));
    EXPECT_EQ(m.posX, 0.0f);
}

}  // namespace
}  // namespace finshot::model
