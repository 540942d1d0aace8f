/*
 * Checks when coroutine routines resume and what stops them. A host component starts a routine,
 * which runs at once up to its first wait, and App steps then resume it by frame, game time, fixed
 * tick or condition. Most timing tests note the frame number beside each step taken. Routines
 * belong to their host, so disabling or destroying it ends them too.
 */
#include "engine/app/App.h"
#include "engine/object/GameObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

struct Host : Component {
    std::vector<std::string> log;
    void Note(const std::string& s) { log.push_back(s + "@" + std::to_string(Time::frameCount())); }
};

class Routines : public ::testing::Test {
protected:
    App app;
    Host* host = GameObject::Create("host")->AddComponent<Host>();
};

Routine Waits(Host* h) {
    h->Note("begin");
    co_await NextFrame();
    h->Note("next");
    co_await WaitSeconds(0.5);
    h->Note("half");
    co_await EndOfFrame();
    h->Note("end");
}

TEST_F(Routines, WaitsResumeOnTheExpectedFrame) {
    app.Step(1.0 / 60);  // frame 1
    host->StartRoutine(Waits(host));
    for (int i = 0; i < 40; ++i) app.Step(1.0 / 60);
    // started in frame 1 (after it ran, so "frame 1" is counted); next frame = 2; 0.5 s = 30 frames later
    EXPECT_EQ(host->log, (std::vector<std::string>{"begin@1", "next@2", "half@32", "end@32"}));
}

TEST_F(Routines, WaitSecondsOfZeroStillWaitsAFrame) {
    // State is passed as parameters because the coroutine frame copies those, whereas captures
    // stay in the lambda object and would dangle if it went first.
    auto r = [](Host* h) -> Routine {
        co_await WaitSeconds(0);
        h->Note("done");
    };
    host->StartRoutine(r(host));
    // Even a zero wait suspends, so nothing is noted until the first step, which is frame 1.
    EXPECT_TRUE(host->log.empty());
    app.Step(0.016);
    EXPECT_EQ(host->log, (std::vector<std::string>{"done@1"}));
}

TEST_F(Routines, FixedTickWaitsCountTicksNotFrames) {
    int ticks = 0;
    auto r = [](int* t) -> Routine {
        for (;;) {
            co_await NextFixedTick();
            ++*t;
        }
    };
    host->StartRoutine(r(&ticks));
    app.RunFrames(60, 1.0 / 60);  // one second: 50 ticks
    EXPECT_EQ(ticks, 50);
    // Each frame is now longer than a 0.02 s tick, so some frames hold two ticks: 30 frames still
    // give 50. Both resumptions must happen within such a frame.
    app.RunFrames(30, 1.0 / 30);  // one more second at 30 fps
    EXPECT_EQ(ticks, 100);
}

TEST_F(Routines, UntilConditionAndWaitForAnotherRoutine) {
    bool flag = false;
    auto waiter = [](Host* h, bool* f) -> Routine {
        co_await WaitUntil([f] { return *f; });
        h->Note("flag");
    };
    RoutineHandle first = host->StartRoutine(waiter(host, &flag));
    auto follower = [](Host* h, RoutineHandle other) -> Routine {
        co_await WaitFor(other);
        h->Note("after");
    };
    host->StartRoutine(follower(host, first));
    app.RunFrames(3, 0.016);
    EXPECT_TRUE(host->log.empty());
    // Three frames have passed, so the flag is seen in frame 4. The follower resumes in that same
    // frame, not one later.
    flag = true;
    app.RunFrames(2, 0.016);
    EXPECT_EQ(host->log, (std::vector<std::string>{"flag@4", "after@4"}));
}

TEST_F(Routines, StopOneStopAllAndStopOnDisable) {
    int a = 0, b = 0;
    auto counter = [](int* n) -> Routine {
        for (;;) {
            ++*n;
            co_await NextFrame();
        }
    };
    RoutineHandle ha = host->StartRoutine(counter(&a));
    host->StartRoutine(counter(&b));
    app.Step(0.016);
    // Both counters reach 1 on starting and 2 in the first step. Stopping ha freezes a at 2 while
    // b goes on to 3.
    host->StopRoutine(ha);
    app.Step(0.016);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 3);
    host->SetEnabled(false);
    // Enabling the host again does not bring its routines back; they have to be started anew.
    host->SetEnabled(true);
    app.Step(0.016);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(app.routines().Count(), 0u);
}

TEST_F(Routines, StopsWhenOwnerDestroyedAndCanStopItself) {
    int n = 0;
    auto selfStop = [](Host* h, int* count) -> Routine {
        ++*count;
        co_await NextFrame();
        h->StopAllRoutines();  // takes effect at its next wait
        ++*count;
        co_await NextFrame();
        ++*count;  // never reached
    };
    host->StartRoutine(selfStop(host, &n));
    app.RunFrames(3, 0.016);
    // One count comes from starting and one from the first frame, after which the routine is
    // stopped at its next wait.
    EXPECT_EQ(n, 2);

    auto forever = [](int* count) -> Routine {
        for (;;) {
            co_await WaitSeconds(0.01);
            ++*count;
        }
    };
    host->StartRoutine(forever(&n));
    Destroy(&host->gameObject());
    app.RunFrames(3, 0.016);
    EXPECT_EQ(app.routines().Count(), 0u);
}

TEST_F(Routines, TimeScaleSlowsSecondsButNotFrames) {
    Time::SetTimeScale(0.5f);
    auto r = [](Host* h) -> Routine {
        co_await WaitSeconds(0.1);
        h->Note("t");
    };
    host->StartRoutine(r(host));
    // At half scale a 0.016 s frame is worth 0.008 s, so 0.1 s needs 12.5 frames and the wait ends
    // on frame 13.
    app.RunFrames(10, 0.016);  // 0.08 s of game time
    EXPECT_TRUE(host->log.empty());
    app.RunFrames(3, 0.016);
    EXPECT_EQ(host->log, (std::vector<std::string>{"t@13"}));
}

}  // namespace
