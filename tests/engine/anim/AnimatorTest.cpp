/*
 * Drives an Animator through whole app steps, as a game frame would, and checks which state it is
 * in and which clip events and clip ends it reports. The fixture builds one small controller, and
 * Make() puts an Animator using it on a new object and logs its two signals. The tests then play
 * states or raise triggers and step the app.
 */
#include "engine/anim/Animator.h"
#include "engine/app/App.h"
#include "engine/object/GameObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using namespace engine::anim;

namespace {

class Animators : public ::testing::Test {
protected:
    Animators() {
        auto c = std::make_shared<AnimatorController>("popup");
        c->AddState("Idle", 1.0f, true);
        // The events are added out of time order on purpose or not, but they fire by time: "Half"
        // at 0.25 comes first.
        c->AddState("PopUp", 0.5f).AddEvent(0.5f, "InvokeOnAnimationEnd").AddEvent(0.25f, "Half");
        c->AddState("Flash", 0.25f).next = "Idle";
        // An empty source name matches any state. This transition is added before the one for
        // "pop", so it wins when both triggers are raised.
        c->AddTransition("", "flash", "Flash");
        c->AddTransition("Idle", "pop", "PopUp");
        controller = c;
    }

    Animator* Make(bool active = true) {
        auto* go = GameObject::Create("box");
        go->SetActive(active);
        auto* a = go->AddComponent<Animator>();
        a->SetController(controller);
        a->onClipEvent += [this](const std::string& f) { log.push_back(f); };
        a->onClipEnd += [this](const std::string& s) { log.push_back("end " + s); };
        return a;
    }

    App app;
    AnimatorControllerPtr controller;
    std::vector<std::string> log;
};

TEST_F(Animators, PlayRunsTheClipEventsAndEndsOnce) {
    auto* a = Make();
    EXPECT_EQ(a->currentStateName(), "Idle");  // default: the first state
    a->Play("PopUp");
    EXPECT_FLOAT_EQ(a->currentStateLength(), 0.5f);
    // Six steps make 0.75 s, past the 0.5 s clip. It does not loop, so it ends once and stays in
    // its last state.
    for (int i = 0; i < 6; ++i) app.Step(0.125);
    EXPECT_EQ(log, (std::vector<std::string>{"Half", "InvokeOnAnimationEnd", "end PopUp"}));
    EXPECT_TRUE(a->clipFinished());
    EXPECT_EQ(a->currentStateName(), "PopUp");
}

TEST_F(Animators, PlayBeforeTheObjectIsShownIsKeptAndDisablingStartsOver) {
    auto* a = Make(false);
    a->Play("PopUp");
    a->gameObject().SetActive(true);
    EXPECT_EQ(a->currentStateName(), "PopUp");
    app.Step(0.25);
    EXPECT_FLOAT_EQ(a->stateTime(), 0.25f);
    // Hiding the object discards the played state and its time; showing it again begins at the
    // default state, "Idle".
    a->gameObject().SetActive(false);
    a->gameObject().SetActive(true);
    EXPECT_EQ(a->currentStateName(), "Idle");
    EXPECT_FLOAT_EQ(a->stateTime(), 0.0f);
}

TEST_F(Animators, TriggersFollowTransitionsAndStatesChainOnTheirEnd) {
    auto* a = Make();
    a->SetTrigger("pop");
    a->SetTrigger("flash");
    app.Step(0.125);  // the first matching transition ("flash" from any state) wins
    EXPECT_EQ(a->currentStateName(), "Flash");
    // The transition was taken before time advanced, so "Flash" already stands at 0.125. This step
    // brings it to 0.375: 0.25 ends it and 0.125 is left for "Idle".
    app.Step(0.25);  // Flash ends at 0.25; the rest of the step goes to Idle
    EXPECT_EQ(a->currentStateName(), "Idle");
    EXPECT_FLOAT_EQ(a->stateTime(), 0.125f);
    app.Step(0.125);  // "pop" was still raised
    EXPECT_EQ(a->currentStateName(), "PopUp");
    EXPECT_EQ(log, (std::vector<std::string>{"end Flash"}));
}

TEST_F(Animators, LoopingClipEndsEachLoopAndUnknownStatesAreRefused) {
    auto* a = Make();
    a->speed = 2;
    // 4 x 0.25 s at double speed is 2.0 s of clip time, two loops of the 1 s "Idle". The end
    // reached exactly on the last step counts.
    app.RunFrames(4, 0.25);
    EXPECT_EQ(log, (std::vector<std::string>{"end Idle", "end Idle"}));
    EXPECT_FALSE(a->Play("Missing"));
    EXPECT_EQ(a->currentStateName(), "Idle");
}

TEST_F(Animators, AHandlerThatPlaysAnotherStateTakesOver) {
    auto* a = Make();
    a->onClipEvent += [a](const std::string& f) {
        if (f == "Half") a->Play("Idle");
    };
    a->Play("PopUp");
    // The first step reaches "Half" and switches to "Idle". The other three give it 0.75 s, short
    // of its 1 s loop, so no end is logged.
    app.RunFrames(4, 0.25);
    EXPECT_EQ(log, (std::vector<std::string>{"Half"}));
    EXPECT_EQ(a->currentStateName(), "Idle");
}

}  // namespace
