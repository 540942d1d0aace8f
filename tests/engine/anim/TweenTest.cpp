/*
 * Checks rotation tweens by stepping an App with chosen frame lengths and reading the ring's local
 * rotation after it. RotateBy starts a tween on a transform, the App's steps advance it, and the
 * callback fires once the whole run is over. Killing the tween or destroying its target ends it
 * early. The last test needs no App, as it calls the easing function directly.
 */
#include "engine/anim/Tween.h"
#include "engine/app/App.h"
#include "engine/object/GameObject.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::anim;

namespace {

class Tweens : public ::testing::Test {
protected:
    App app;
    GameObject* ring = GameObject::Create("ring");
    Transform& t = ring->transform();
};

TEST_F(Tweens, TurnsByTheAmountAndEndsExactlyOnTheLastStep) {
    t.SetLocalRotation(10);
    int done = 0;
    auto tween = RotateBy(t, 90, 1.0f);
    tween->OnComplete([&] { ++done; });
    std::vector<float> seen;
    // Each quarter second turns 90 / 4 = 22.5 degrees from the start at 10. The two steps past the
    // end show that the angle stays at 100 and the callback does not repeat.
    for (int i = 0; i < 6; ++i) {
        app.Step(0.25);
        seen.push_back(t.localRotation());
    }
    EXPECT_EQ(seen, (std::vector<float>{32.5f, 55, 77.5f, 100, 100, 100}));
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(tween->IsComplete());
}

TEST_F(Tweens, UnevenFramesStillLandOnTheTargetWhenTheDurationIsReached) {
    int doneAt = 0;
    RotateBy(t, -45, 0.5f)->SetEase(Ease::OutQuad).OnComplete([&] { doneAt = static_cast<int>(Time::frameCount()); });
    // Fifteen frames are 0.25 s, half the duration, where OutQuad has covered 0.75 of the way:
    // -33.75, past the half-way -22.5. The full 0.5 s is reached on frame 30.
    app.RunFrames(15, 1.0 / 60);
    EXPECT_LT(t.localRotation(), -45 * 0.5f);  // eased out: more than half way at half time
    app.RunFrames(20, 1.0 / 60);
    EXPECT_NEAR(t.localRotation(), -45, 1e-4);
    EXPECT_EQ(doneAt, 30);
}

// A new short spin every fixed tick, the way glow rings turn.
struct Spinner : Component {
    int ticksLeft = 50;
    void FixedUpdate() override {
        // The tween lasts one 0.02 s tick, longer than a 1/60 s frame, so a new one can start
        // while the last still runs. Each must add its own change instead of writing an absolute
        // angle, or turns would be lost: 50 * -3 = -150.
        if (ticksLeft-- > 0) RotateBy(transform(), -3, Time::fixedDeltaTime());
    }
};

TEST_F(Tweens, OverlappingTweensOnOneObjectAddUp) {
    ring->AddComponent<Spinner>();
    app.RunFrames(64, 1.0 / 60);
    EXPECT_NEAR(t.localRotation(), -150, 1e-3);
}

TEST_F(Tweens, Loops) {
    struct Case {
        LoopType type;
        int loops;
        float end;
    };
    for (const Case& c : {Case{LoopType::Restart, 3, 20}, Case{LoopType::Yoyo, 2, 0}, Case{LoopType::Yoyo, 3, 20},
                          Case{LoopType::Incremental, 3, 60}}) {
        SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.loops);
        t.SetLocalRotation(0);
        int done = 0;
        RotateBy(t, 20, 0.5f)->SetLoops(c.loops, c.type).OnComplete([&] { ++done; });
        // One loop takes 0.5 / 0.125 = 4 frames, and the two extra frames show that the end value
        // holds.
        app.RunFrames(static_cast<int>(c.loops * 4 + 2), 0.125);
        EXPECT_NEAR(t.localRotation(), c.end, 1e-4);
        EXPECT_EQ(done, 1);
    }
}

TEST_F(Tweens, KillStopsWhereItIsOrCompletes) {
    int done = 0;
    auto a = RotateBy(t, 40, 1.0f);
    a->OnComplete([&] { ++done; });
    app.Step(0.25);
    a->Kill();
    app.Step(0.25);
    EXPECT_FLOAT_EQ(t.localRotation(), 10);
    EXPECT_EQ(done, 0);

    auto endless = RotateBy(t, 40, 1.0f)->SetLoops(-1, LoopType::Incremental);
    app.RunFrames(6, 0.25);  // one and a half loops: 10 + 60
    // At 1.5 loops the tween has turned 60 of its degrees. Completing it finishes the second loop
    // at 80, added to the 10 left by the first tween, and does not wait for an endless run to end.
    EXPECT_EQ(KillTweens(*ring, true), 1);  // to the end of the current loop
    EXPECT_FLOAT_EQ(t.localRotation(), 10 + 80);
    app.Step(0.25);
    EXPECT_FLOAT_EQ(t.localRotation(), 90);
}

TEST_F(Tweens, ATweenDiesWithItsTarget) {
    int done = 0;
    auto tween = RotateBy(t, 90, 0.5f);
    tween->OnComplete([&] { ++done; });
    app.Step(0.25);
    Destroy(ring);
    app.RunFrames(4, 0.25);
    EXPECT_FALSE(tween->IsActive());
    EXPECT_EQ(done, 0);
}

TEST(Ease, EveryCurveRunsFromZeroToOne) {
    for (Ease e : {Ease::Linear, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InQuad, Ease::OutQuad,
                   Ease::InOutQuad, Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, Ease::OutBack}) {
        SCOPED_TRACE(static_cast<int>(e));
        EXPECT_NEAR(Evaluate(e, 0), 0, 1e-6);
        EXPECT_NEAR(Evaluate(e, 1), 1, 1e-6);
        // Only the ends are compared, since a curve such as OutBack goes beyond 1 on its way.
        EXPECT_NEAR(Evaluate(e, 2), 1, 1e-6);  // clamped
    }
}

}  // namespace
