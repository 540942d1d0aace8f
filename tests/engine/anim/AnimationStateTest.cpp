/*
 * Feeds hand-chosen time steps to an AnimationState and compares the notifications it fires, in
 * order, with an expected list. The fixture hooks the state-wide start, complete, end and event
 * signals, and their handlers append to one shared log. A test usually sets an animation, calls
 * Take() to discard the "start" line, runs Update() and then calls Take() again for what that step
 * produced. Most steps and durations are binary fractions, so their sums land exactly on loop ends
 * and event times.
 */
#include "engine/anim/AnimationState.h"
#include "platform/log/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine::anim;

namespace {

// The clips cover the edge cases of event timing: "swim" has events inside the loop, "special" has
// one exactly at its end, "flick" one exactly at 0, and "blink" has no length at all.
SkeletonDataPtr FishData() {
    auto data = std::make_shared<SkeletonData>("fish");
    data->AddAnimation("swim", 1.0f).AddEvent("a", 0.25f).AddEvent("b", 0.75f);
    data->AddAnimation("special", 0.5f).AddEvent("hit", 0.5f);
    data->AddAnimation("idle", 0.5f);
    data->AddAnimation("flick", 0.5f).AddEvent("zero", 0.0f);
    data->AddAnimation("blink", 0.0f).AddEvent("shut", 0.0f);
    return data;
}

// Writes every notification as "kind name" in the order it fired.
class Tracks : public ::testing::Test {
protected:
    Tracks() {
        state.onStart += [this](TrackEntryPtr e) { log.push_back("start " + e->animationName()); };
        state.onComplete += [this](TrackEntryPtr e) { log.push_back("complete " + e->animationName()); };
        state.onEnd += [this](TrackEntryPtr e) { log.push_back("end " + e->animationName()); };
        state.onEvent += [this](TrackEntryPtr, const AnimationEventData& ev) { log.push_back("event " + ev.name); };
    }
    // Reading also empties the log, so a check sees just what fired since the previous Take(). A
    // forgotten call leaves old lines in the next comparison.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
    using Log = std::vector<std::string>;

    AnimationState state{FishData()};
    Log log;
};

TEST_F(Tracks, LoopingEntryCompletesEveryLoopAndRepeatsItsEvents) {
    auto e = state.SetAnimation(0, "swim", true);
    ASSERT_TRUE(e);
    EXPECT_EQ(Take(), Log{"start swim"});
    // 8 x 0.25 = 2.0 s, exactly two loops. The animation time then reads 0, the start of the third
    // loop, and not 1.0, the end of the second.
    for (int i = 0; i < 8; ++i) state.Update(0.25f);
    EXPECT_EQ(Take(), (Log{"event a", "event b", "complete swim", "event a", "event b", "complete swim"}));
    EXPECT_EQ(e->completedLoops(), 2);
    EXPECT_FLOAT_EQ(e->trackTime(), 2.0f);
    EXPECT_FLOAT_EQ(e->animationTime(), 0.0f);
}

TEST_F(Tracks, OneBigStepFiresEverythingItPassesInTimeOrder) {
    auto e = state.SetAnimation(0, "swim", true);
    Take();
    // 2.5 s is two whole loops plus 0.5 s, which passes "a" at 0.25 but not "b" at 0.75.
    state.Update(2.5f);
    EXPECT_EQ(Take(), (Log{"event a", "event b", "complete swim", "event a", "event b", "complete swim", "event a"}));
    EXPECT_FLOAT_EQ(e->animationTime(), 0.5f);
}

TEST_F(Tracks, EventsOnLoopBoundariesFireOnBothSidesOfTheComplete) {
    // "zero" sits at 0: first update, then after each loop's complete.
    state.SetAnimation(0, "flick", true);
    state.SetAnimation(1, "special", true);  // "hit" sits at the end: before its complete
    Take();
    // Each update plays one whole loop on both tracks, and track 0 reports everything before track
    // 1. The second update does not open with another "zero", because the one at 0.5 s already
    // fired after the first complete.
    state.Update(0.5f);
    state.Update(0.5f);
    EXPECT_EQ(Take(), (Log{"event zero", "complete flick", "event zero", "event hit", "complete special",
                           "complete flick", "event zero", "event hit", "complete special"}));
}

TEST_F(Tracks, NonLoopingEntryCompletesOnceAndHoldsItsLastFrame) {
    auto e = state.SetAnimation(0, "special", false);
    Take();
    // The second step goes from 0.3 to 0.6 and so crosses the end at 0.5; the last two add
    // nothing. Completing is not ending: the entry stays current until something replaces or
    // clears it.
    for (int i = 0; i < 4; ++i) state.Update(0.3f);
    EXPECT_EQ(Take(), (Log{"event hit", "complete special"}));
    EXPECT_TRUE(e->IsComplete());
    EXPECT_FALSE(e->ended());
    EXPECT_FLOAT_EQ(e->animationTime(), 0.5f);
    EXPECT_EQ(state.GetCurrent(0), e);
}

TEST_F(Tracks, EmptyAnimationsCompleteOncePerUpdateWhenLoopingElseOnce) {
    state.SetAnimation(0, "blink", true);
    state.SetAnimation(1, "blink", false);
    Take();
    // A loop of length 0 would fit into a step endlessly, so it counts as one complete per update.
    // Its event fires in the first update and is not repeated. The first four log lines come from
    // that update, track 0 and then track 1; the last two are track 0 alone.
    for (int i = 0; i < 3; ++i) state.Update(0.5f);
    EXPECT_EQ(Take(), (Log{"event shut", "complete blink", "event shut", "complete blink", "complete blink",
                           "complete blink"}));
}

TEST_F(Tracks, ReplacingOrClearingEndsTheEntryAndDropsTheQueueSilently) {
    auto swim = state.SetAnimation(0, "swim", true);
    // This entry is still waiting when the next SetAnimation drops it. It was not started, so it
    // gets neither a "start" nor an "end".
    auto queued = state.AddAnimation(0, "idle", false, 0);
    auto special = state.SetAnimation(0, "special", false);
    EXPECT_EQ(Take(), (Log{"start swim", "end swim", "start special"}));
    EXPECT_TRUE(swim->ended());
    EXPECT_FALSE(queued->started());
    EXPECT_TRUE(state.GetQueue(0).empty());

    // Track 1 is left unused, so ClearTracks() also has to cope with a gap below track 2.
    state.SetAnimation(2, "idle", true);
    Take();
    state.ClearTrack(0);
    EXPECT_EQ(Take(), Log{"end special"});
    EXPECT_EQ(state.GetCurrent(0), nullptr);
    state.ClearTracks();
    EXPECT_EQ(Take(), Log{"end idle"});
    state.Update(1.0f);
    EXPECT_TRUE(Take().empty());
}

TEST_F(Tracks, EntryListenersFireBeforeTheStates) {
    auto e = state.SetAnimation(0, "special", false);
    Take();
    e->onComplete += [this](TrackEntryPtr) { log.push_back("entry complete"); };
    state.Update(1.0f);
    EXPECT_EQ(Take(), (Log{"event hit", "entry complete", "complete special"}));
}

TEST_F(Tracks, AHandlerThatReplacesTheEntryStopsItsRemainingNotifications) {
    state.SetAnimation(0, "swim", true);
    // Added after the fixture's own handler, so "complete swim" is logged before the switch it
    // causes. The switch happens inside Update(), and the name check keeps a later complete of
    // "idle" from restarting it.
    state.onComplete += [this](TrackEntryPtr e) {
        if (e->animationName() == "swim") state.SetAnimation(0, "idle", true);
    };
    Take();
    state.Update(3.0f);  // only the first loop of swim plays out
    EXPECT_EQ(Take(), (Log{"event a", "event b", "complete swim", "end swim", "start idle"}));
    // The 2 s left of the step are dropped. An entry set from a handler starts at 0, unlike a
    // queued one, which receives the remainder.
    EXPECT_FLOAT_EQ(state.GetCurrent(0)->trackTime(), 0.0f);
}

TEST_F(Tracks, QueuedEntryTakesOverWhenThePreviousCompletesAndGetsTheRestOfTheStep) {
    auto special = state.SetAnimation(0, "special", false);
    auto idle = state.AddAnimation(0, "idle", true, 0);
    // A delay of 0 is resolved when the entry is queued: it becomes the track time at which
    // "special" ends, 0.5 s.
    EXPECT_FLOAT_EQ(idle->delay, 0.5f);
    Take();
    state.Update(0.375f);
    EXPECT_TRUE(Take().empty());
    // The two steps make 0.75 s. "special" uses 0.5 of it and the remaining 0.25 goes to "idle"
    // within the same update.
    state.Update(0.375f);
    EXPECT_EQ(Take(), (Log{"event hit", "complete special", "end special", "start idle"}));
    EXPECT_EQ(state.GetCurrent(0), idle);
    EXPECT_FLOAT_EQ(idle->trackTime(), 0.25f);
    EXPECT_FLOAT_EQ(idle->delay, 0.0f);
}

TEST_F(Tracks, QueueDelays) {
    struct Case {
        const char* name;
        float playedBefore;  // track time of the looping "swim" when the next is queued
        float delay;
        float takesOverAt;   // swim's track time at the switch
    };
    // A delay of zero or less counts from the end of the loop being played. At 1.25 s "swim" is in
    // its second loop, which ends at 2.0, so -0.5 gives 1.5.
    for (const Case& c : {Case{"positive: at that track time", 0, 0.3f, 0.3f},
                          Case{"zero: end of the current loop", 1.25f, 0, 2.0f},
                          Case{"negative: that much before it", 1.25f, -0.5f, 1.5f}}) {
        SCOPED_TRACE(c.name);
        auto swim = state.SetAnimation(0, "swim", true);
        if (c.playedBefore > 0) state.Update(c.playedBefore);
        auto idle = state.AddAnimation(0, "idle", false, c.delay);
        float t = c.playedBefore;
        while (state.GetCurrent(0) == swim) {
            state.Update(0.125f);
            t += 0.125f;
        }
        EXPECT_EQ(state.GetCurrent(0), idle);
        // The loop notices the switch up to one step late, and the time "idle" has already played
        // is that overshoot. For the first case t stops at 0.375 with "idle" at 0.075, which gives
        // 0.3.
        EXPECT_FLOAT_EQ(t - idle->trackTime(), c.takesOverAt);
        // Empties the track so that the next case does not start on top of this one's "idle".
        state.ClearTracks();
    }
}

TEST_F(Tracks, FirstEntryOfAnEmptyTrackStartsAtOnceButWaitsItsDelay) {
    auto e = state.AddAnimation(0, "special", false, 0.5f);
    EXPECT_EQ(Take(), Log{"start special"});
    // The delay holds back the time, not the start. This step uses up 0.25 of the 0.5 s delay; the
    // next spends the other 0.25 on it and plays 0.25.
    state.Update(0.25f);
    EXPECT_FLOAT_EQ(e->trackTime(), 0.0f);
    state.Update(0.5f);
    EXPECT_FLOAT_EQ(e->trackTime(), 0.25f);
}

TEST_F(Tracks, EntryTimeScaleHalvesTheSpeedAndTheCarryOver) {
    auto special = state.SetAnimation(0, "special", false);
    special->timeScale = 0.5f;
    auto idle = state.AddAnimation(0, "idle", false, 0);
    // At half speed 0.5 s of real time moves the track by 0.25, so "special" needs 1.0 s in all to
    // reach its end at 0.5.
    state.Update(0.5f);
    EXPECT_FLOAT_EQ(special->trackTime(), 0.25f);
    EXPECT_FALSE(special->IsComplete());
    state.Update(1.0f);  // 0.5 s reach the end, the other 0.5 s go to idle at its own speed
    EXPECT_TRUE(special->IsComplete());
    EXPECT_FLOAT_EQ(idle->trackTime(), 0.5f);
}

TEST_F(Tracks, UnknownAnimationsAndBadTracksChangeNothing) {
    // Collects the log output during the test, so the refused name can be looked for at the end.
    finshot::log::Capture capture;
    auto swim = state.SetAnimation(0, "swim", true);
    Take();
    // A refused call must leave the running entry alone: null comes back, and "swim" gets no
    // "end".
    EXPECT_EQ(state.SetAnimation(0, "fly", true), nullptr);
    EXPECT_EQ(state.AddAnimation(0, "fly", true, 0), nullptr);
    EXPECT_EQ(state.SetAnimation(-1, "swim", true), nullptr);
    EXPECT_EQ(state.GetCurrent(0), swim);
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(capture.Contains("fly"));
}

}  // namespace
