/*
 * Drives small UI behaviours through an app that advances only when a test steps it. A test builds
 * objects, queues pointer input or calls a method, steps time in chosen slices, then checks
 * positions, fill amounts, counters or recorded names. Queued input is taken up by a later step,
 * so a check on its effect needs a step in between. Timed checks place one step just short of a
 * limit and the next just past it. Objects that may be destroyed are watched through a Ref, which
 * turns false once they are gone, where a raw pointer would dangle.
 */
#include "UiTest.h"

#include "client/ui/AnimatorFunctions.h"
#include "client/ui/Blinking.h"
#include "client/ui/ButtonFunctions.h"
#include "client/ui/DelayedAction.h"
#include "client/ui/DragableUI.h"
#include "client/ui/ImageFunctions.h"
#include "client/ui/LimitToRectTransform.h"
#include "client/ui/MoveByDragging.h"
#include "client/ui/OnPointerHeld.h"
#include "client/ui/ResetLocalPositionWhenDisabled.h"
#include "client/ui/SelfFunctions.h"
#include "client/ui/SingleSkeletonAnimation.h"
#include "client/ui/SkeletonAnimationEvent.h"
#include "client/ui/TransitionToTransformDuringLifeTime.h"
#include "engine/anim/SkeletonData.h"
#include "engine/ui/Image.h"
#include "platform/log/Log.h"

#include <cmath>

using namespace finshot;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

class UiBehaviours : public test::UiTest {
protected:
    // The position is in screen coordinates even under a parent, because Element subtracts the
    // parent's corner: (150, 150) inside an area at (100, 100) gives a local position of (50, 50).
    GameObject* Widget(const std::string& name, float x, float y, float w, float h, GameObject* parent = nullptr) {
        auto* go = Element(name, x, y, w, h, parent);
        go->AddComponent<engine::ui::Image>();  // catches the pointer
        return go;
    }
    // Presses at from, drags past the threshold and on to each point, one frame per move.
    void Drag(Vec2 from, std::initializer_list<Vec2> path, bool release = true) {
        input().QueuePointerDown(from);
        Frame();
        input().QueuePointerMove(from + Vec2{0, 20});  // the drag begins here
        Frame();
        for (Vec2 p : path) {
            input().QueuePointerMove(p);
            Frame();
        }
        if (release) {
            // Releases where the pointer last went. With an empty path that is the press point,
            // not the point 20 units above it where the drag began.
            input().QueuePointerUp(path.size() ? *(path.end() - 1) : from);
            Frame();
        }
    }
};

TEST_F(UiBehaviours, DelayedActionRunsOnTheNextFrameAndRemovesItself) {
    int ran = 0;
    engine::Ref<GameObject> caller;
    auto create = app.onInput.Add([&] {
        // The handler runs again in later frames. The Ref turns false when the caller is
        // destroyed, so the check on ran is what stops a second caller from being made after the
        // first has finished.
        if (caller || ran) return;
        caller = GameObject::Create("x");
        caller->AddComponent<DelayedAction>()->Call([&] { ++ran; }, 0);
    });
    Frame();  // made during this frame, like a button press
    ASSERT_TRUE(caller);
    EXPECT_EQ(caller->name(), "Delayed Action Caller");
    EXPECT_EQ(ran, 0);
    Frame();
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(caller);
    app.onInput.Remove(create);

    auto* later = GameObject::Create("later")->AddComponent<DelayedAction>()->Call([&] { ++ran; }, 0.5f);
    engine::Ref<GameObject> laterObject(&later->gameObject());
    app.Step(0.02);  // starts: the delay counts from here
    app.Step(0.25);
    // 0.25 + 0.24 = 0.49 s falls short of 0.5, and the next 0.02 makes 0.51. Had the starting step
    // counted too, the action would already have run at the check below.
    app.Step(0.24);
    EXPECT_EQ(ran, 1);
    app.Step(0.02);
    EXPECT_EQ(ran, 2);
    EXPECT_FALSE(laterObject);
}

TEST_F(UiBehaviours, HoldRaisesOnlyAfterHoldSecondsAndReleaseCancels) {
    auto* held = Widget("button", 100, 100, 100, 100)->AddComponent<OnPointerHeld>();
    held->HoldSeconds = 0.5f;
    int raised = 0;
    held->Events.Add([&] { ++raised; });

    input().QueuePointerDown({150, 150});
    app.Step(0.3);
    input().QueuePointerUp({150, 150});  // let go early
    // Two more steps bring the time since the press to 0.9 s, well past HoldSeconds, so a hold
    // that survived the release would show up here.
    app.Step(0.3);
    app.Step(0.3);
    EXPECT_EQ(raised, 0);

    input().QueuePointerDown({150, 150});
    app.Step(0.02);  // pressed: the hold counts from here
    app.Step(0.25);
    // 0.49 s after the step that took the press, so still nothing; the following 0.02 crosses the
    // limit.
    app.Step(0.24);
    EXPECT_EQ(raised, 0);
    app.Step(0.02);
    EXPECT_EQ(raised, 1);
    // The pointer stays down for another 0.6 s, longer than a whole hold, so a repeating hold
    // would raise a second time.
    app.Step(0.3);
    app.Step(0.3);
    EXPECT_EQ(raised, 1);  // once per press
    input().QueuePointerUp({150, 150});
    Frame();
}

TEST_F(UiBehaviours, DraggedPanelFollowsThePointerInsideItsArea) {
    auto* area = Widget("area", 100, 100, 400, 300);
    auto* panel = Widget("panel", 150, 150, 100, 100, area);
    auto* drag = panel->AddComponent<DragableUI>();
    EXPECT_EQ(drag->dragArea.Get(), canvas->GetComponent<engine::ui::RectTransform>());  // topmost rectangle
    drag->dragArea = area->GetComponent<engine::ui::RectTransform>();

    // The offset is measured from where the drag begins, (160, 180), not from the press at (160,
    // 160). Moving on to (200, 190) therefore adds 40 and 10 to the local start of (50, 50).
    Drag({160, 160}, {{200, 190}}, false);
    EXPECT_EQ(panel->transform().localPosition(), (Vec3{50 + 40, 50 + 10, 0}));
    // Unclamped, the panel would land at x = 50 + 740 = 790 and y = 50 - 80 = -30. The area is 400
    // wide and the panel 100, so x stops at 300 and y at 0.
    input().QueuePointerMove({900, 100});  // far beyond the right and bottom edges
    Frame();
    EXPECT_EQ(panel->transform().localPosition(), (Vec3{300, 0, 0}));
    EXPECT_EQ(drag->NewPosition, (Vec3{300, 0, 0}));
    input().QueuePointerUp({900, 100});
    Frame();
}

TEST_F(UiBehaviours, PanelLargerThanItsAreaIsPinnedToTheClampBounds) {
    auto* area = Widget("area", 100, 100, 400, 300);
    auto* panel = Widget("panel", 100, 100, 500, 100, area);
    panel->AddComponent<DragableUI>()->dragArea = area->GetComponent<engine::ui::RectTransform>();
    // x may lie in [0, 400 - 500]: an empty range; every drag pins it to one of its ends.
    input().QueuePointerDown({150, 150});
    Frame();
    input().QueuePointerMove({150, 170});
    Frame();
    // Points on both sides of the start, near and far. Either end is accepted, since which bound
    // wins in an empty range depends on the order of the clamp; what must not happen is a value in
    // between or beyond.
    for (Vec2 p : {Vec2{300, 170}, Vec2{20, 170}, Vec2{151, 170}, Vec2{1200, 170}}) {
        input().QueuePointerMove(p);
        Frame();
        const float x = panel->transform().localPosition().x;
        EXPECT_TRUE(x == 0 || x == -100) << p.x << " -> " << x;
    }
    input().QueuePointerUp({1200, 170});
    Frame();
}

TEST_F(UiBehaviours, MovedWidgetStaysInsideItsRectangle) {
    auto* area = Element("area", 100, 100, 400, 300);
    auto* chip = Widget("chip", 200, 200, 50, 40);
    chip->AddComponent<MoveByDragging>();
    chip->AddComponent<LimitToRectTransform>()->TransformToStayIn = area->GetComponent<engine::ui::RectTransform>();

    // Unlike DragableUI, the chip covers the whole way from the press point: (240, 230) - (210,
    // 210) = (30, 20), including the move that started the drag.
    Drag({210, 210}, {{240, 230}}, false);
    EXPECT_EQ(chip->transform().position(), (Vec3{230, 220, 0}));  // moved as far as the pointer
    // From (230, 220) the pointer's move of (-240, 670) would carry the chip to (-10, 890),
    // outside the limits on both axes.
    input().QueuePointerMove({0, 900});
    Frame();
    // Centre-based limits: [100 + 25, 500 - 25] x [100 + 20, 400 - 20].
    EXPECT_EQ(chip->transform().position(), (Vec3{125, 380, 0}));
    input().QueuePointerUp({0, 900});
    Frame();
}

TEST_F(UiBehaviours, FillsFollowTheFixedTicksAndEndExactly) {
    auto* image = GameObject::Create("cooldown")->AddComponent<engine::ui::Image>();
    auto* fn = image->gameObject().AddComponent<ImageFunctions>();
    // At a fixed tick of 0.02 s, 0.1 s is five ticks of 0.2 each. The fill starts from 0 at the
    // call itself, before a tick has run.
    fn->InreaseFillAmountOverTime(0.1f);
    EXPECT_EQ(image->fillAmount, 0);
    app.Step(0.02);
    EXPECT_NEAR(image->fillAmount, 0.2f, 1e-5);
    app.Step(0.02);
    EXPECT_NEAR(image->fillAmount, 0.4f, 1e-5);
    // Longer than the 0.06 s that remain. The comparison is exact, so the last tick has to land on
    // 1 and not on a sum of rounded steps.
    Frames(10);
    EXPECT_EQ(image->fillAmount, 1.0f);

    fn->DecreaseFillAmountOverTime(1.0f);
    // A full second is 50 ticks. The half tick left over from this step must carry into the next
    // one: together they make 25 ticks, which is exactly half the fill.
    app.Step(0.25);  // 12.5 ticks a frame
    app.Step(0.25);
    EXPECT_NEAR(image->fillAmount, 0.5f, 1e-5);
    // Starting again resets the fill to 1 at once, although the earlier decrease had brought it to
    // 0.5.
    fn->DecreaseFillAmountOverTime(0.2f);  // replaces the running one
    EXPECT_EQ(image->fillAmount, 1.0f);
    app.Step(0.3);
    EXPECT_EQ(image->fillAmount, 0.0f);
}

TEST_F(UiBehaviours, SparkleOrbitsItsParentClockwise) {
    auto* parent = GameObject::Create("star");
    parent->transform().SetPosition({100, 100, 0});
    auto* sparkle = GameObject::Create("sparkle", parent);
    sparkle->transform().SetPosition({130, 100, 0});
    auto* blink = sparkle->AddComponent<Blinking>();
    blink->multiple = 2;
    app.Step(0.25);  // starts, then one frame: v turns by -30 degrees
    // The starting angle is a random whole number from 0 to 89. One frame has already added 2
    // degrees, so they are taken off before the range is checked.
    const float start = sparkle->transform().localRotation() - 2;
    EXPECT_GE(start, 0);
    EXPECT_LE(start, 89);
    EXPECT_EQ(start, std::floor(start));
    // The sparkle starts 30 units from its parent and multiple is 2, which gives a radius of 60.
    const float r = 60, a = -30 * engine::kDegToRad;
    EXPECT_NEAR(sparkle->transform().position().x, 100 + r * std::cos(a), 1e-3);
    EXPECT_NEAR(sparkle->transform().position().y, 100 + r * std::sin(a), 1e-3);

    // The orbit is computed around the parent's current position, so after the second step the
    // sparkle is at -60 degrees around the new centre.
    parent->transform().SetPosition({0, 0, 0});  // follows its parent
    app.Step(0.25);
    EXPECT_NEAR(sparkle->transform().position().x, r * std::cos(2 * a), 1e-3);
    EXPECT_NEAR(sparkle->transform().position().y, r * std::sin(2 * a), 1e-3);
    EXPECT_NEAR(sparkle->transform().localRotation(), start + 4, 1e-4);  // 2 degrees a frame
}

TEST_F(UiBehaviours, GlideEasesInReachesTheDestinationAndDisablesItself) {
    auto* target = GameObject::Create("gun");
    target->transform().SetPosition({100, 0, 0});
    TransitionToTransformDuringLifeTime* glide = nullptr;
    auto* coin = GameObject::Create("coin");
    {
        // The component wakes when the scope closes, by which time its duration and destination
        // are set. Woken earlier, it would start with neither.
        engine::App::CreationScope scope(app);
        glide = coin->AddComponent<TransitionToTransformDuringLifeTime>();
        glide->TransitionSeconds = 0.1f;
        glide->SetDestination(target);
    }
    std::vector<float> xs;
    for (int i = 0; i < 8; ++i) {
        app.Step(0.02);
        xs.push_back(coin->transform().position().x);
    }
    // Each tick covers a growing share of the remaining distance: 0.02 / 0.1 = 0.2 of 100 gives
    // 20, then 0.4 of the remaining 80 gives 52. The share reaches 1 on the fifth tick.
    EXPECT_NEAR(xs[0], 20, 1e-4);  // a fifth of the way on the first tick
    EXPECT_NEAR(xs[1], 52, 1e-4);  // then from where it is
    for (std::size_t i = 1; i < xs.size(); ++i) EXPECT_GE(xs[i], xs[i - 1]);
    EXPECT_EQ(coin->transform().position(), (Vec3{100, 0, 0}));
    EXPECT_FALSE(glide->enabled());
    EXPECT_EQ(glide->startingPosition, (Vec3{0, 0, 0}));

    // Enabled again, it glides again; a destination that goes away ends it on the spot.
    coin->transform().SetPosition({0, 0, 0});
    glide->SetEnabled(true);
    app.Step(0.02);
    // Destruction takes effect at the end of a step, so the next tick still glides from 20 to 52.
    // The one after it finds no destination and disables the component, leaving the coin where it
    // is.
    engine::Destroy(target);
    app.Step(0.02);
    app.Step(0.02);
    EXPECT_FALSE(glide->enabled());
    EXPECT_NEAR(coin->transform().position().x, 52, 1e-4);

    // No time to glide: it is there at once.
    auto* gun = GameObject::Create("gun2");
    gun->transform().SetPosition({7, 8, 0});
    glide->SetDestination(gun);
    glide->TransitionSeconds = 0;
    // With zero seconds the move happens inside this call; no step comes between it and the
    // checks. The later step shows that nothing moves afterwards.
    glide->SetEnabled(true);
    EXPECT_EQ(coin->transform().position(), (Vec3{7, 8, 0}));
    EXPECT_FALSE(glide->enabled());
    app.Step(0.02);
    EXPECT_EQ(coin->transform().position(), (Vec3{7, 8, 0}));
}

TEST_F(UiBehaviours, DisabledRectangleGoesBackToItsResetPosition) {
    auto* panel = Element("panel", 10, 10, 50, 50);
    panel->AddComponent<ResetLocalPositionWhenDisabled>()->ResetValue = {5, 6, 0};
    panel->transform().SetLocalPosition({300, 200, 0});
    // The reset happens during this call. ResetValue differs from both the created position and
    // the moved one, so neither can pass for it.
    panel->SetActive(false);
    EXPECT_EQ(panel->transform().localPosition(), (Vec3{5, 6, 0}));
}

class SkeletonWidgets : public UiBehaviours {
protected:
    // The registry is reached through static calls and outlives a test, so the destructor removes
    // the entry again. The lengths and event times here are what the step sizes in the tests below
    // are chosen around.
    SkeletonWidgets() {
        auto data = std::make_shared<engine::anim::SkeletonData>("badge");
        data->AddAnimation("pop", 0.5f);
        data->AddAnimation("shine", 1.0f).AddEvent("sparkle", 0.25f).AddEvent("fire", 0.5f);
        engine::anim::SkeletonDataRegistry::Register("test/badge", data);
    }
    ~SkeletonWidgets() override { engine::anim::SkeletonDataRegistry::Remove("test/badge"); }

    engine::anim::SkeletonGraphic* Skeleton(GameObject* go) {
        auto* ske = go->AddComponent<engine::anim::SkeletonGraphic>();
        ske->SetSkeletonData("test/badge");
        return ske;
    }
};

TEST_F(SkeletonWidgets, SingleAnimationPlaysWhenShownAndReportsItsEnd) {
    auto* go = GameObject::Create("badge");
    engine::anim::SkeletonGraphic* ske = nullptr;
    SingleSkeletonAnimation* single = nullptr;
    {
        engine::App::CreationScope scope(app);
        ske = Skeleton(go);
        single = go->AddComponent<SingleSkeletonAnimation>();
        single->EnableTrackIndex = 1;
        single->EnableAnimation = "pop";
    }
    std::vector<std::string> seen;
    single->OnAnimationComplete.Add([&](engine::anim::TrackEntryPtr e) { seen.push_back("complete " + e->animationName()); });
    single->OnAnimationEnd.Add([&](engine::anim::TrackEntryPtr e) { seen.push_back("end " + e->animationName()); });
    // Bound after the recording handlers, so hiding the object is itself a reaction to the
    // animation's completion.
    single->OnAnimationComplete.Add(
        engine::Handler<engine::anim::TrackEntryPtr>::Bind<&SingleSkeletonAnimation::DisableSelf>(single));

    auto entry = ske->state().GetCurrent(1);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->animationName(), "pop");
    EXPECT_FALSE(entry->loop);
    app.Step(0.3);
    EXPECT_TRUE(go->activeSelf());
    // 0.6 s in total passes the 0.5 s length. Completion alone does not raise the end event; that
    // comes when the entry is replaced or cleared.
    app.Step(0.3);
    EXPECT_EQ(seen, (std::vector<std::string>{"complete pop"}));
    EXPECT_FALSE(go->activeSelf());  // hidden by the binding

    seen.clear();
    single->EnableLoop = true;
    go->SetActive(true);  // shown again: starts over, ending the old entry
    EXPECT_EQ(seen, (std::vector<std::string>{"end pop"}));
    EXPECT_TRUE(ske->state().GetCurrent(1)->loop);
    EXPECT_EQ(ske->state().GetCurrent(1)->trackTime(), 0);

    // The component goes away during the step. Clearing the tracks then ends the looping entry,
    // which would add another "end pop" if its handlers were still attached.
    engine::Destroy(single);
    app.Step(0.02);
    ske->state().ClearTracks();  // no longer forwarded
    EXPECT_EQ(seen, (std::vector<std::string>{"end pop"}));
}

TEST_F(SkeletonWidgets, WithoutAnAnimationNameNothingStarts) {
    auto* go = GameObject::Create("badge");
    auto* ske = Skeleton(go);
    finshot::log::Capture capture;
    go->AddComponent<SingleSkeletonAnimation>();
    EXPECT_FALSE(ske->state().GetCurrent(0));
    EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(SkeletonWidgets, NamedCustomEventRaisesTheActionsWhileEnabled) {
    auto* go = GameObject::Create("badge");
    auto* ske = Skeleton(go);
    auto* events = go->AddComponent<SkeletonAnimationEvent>();
    events->CustomEventName = "fire";
    std::vector<std::string> fired;
    events->ActionsOnEvent.Add([&](engine::anim::TrackEntryPtr e) { fired.push_back(e->animationName()); });
    ske->state().SetAnimation(0, "shine", true);
    app.Step(0.3);
    EXPECT_TRUE(fired.empty());  // "sparkle" is not ours
    // Playback goes from 0.3 to 0.6 s, past "fire" at 0.5. The three steps after it reach 1.6 s
    // and pass it again at 1.5.
    app.Step(0.3);
    EXPECT_EQ(fired, (std::vector<std::string>{"shine"}));
    app.Step(1.0 / 3);
    app.Step(1.0 / 3);
    app.Step(1.0 / 3);
    EXPECT_EQ(fired.size(), 2u);  // every loop
    events->SetEnabled(false);
    // These steps run to 2.6 s, past the next "fire" at 2.5, so the unchanged count comes from the
    // component being disabled.
    app.Step(1.0 / 3);
    app.Step(1.0 / 3);
    app.Step(1.0 / 3);
    EXPECT_EQ(fired.size(), 2u);
}

TEST_F(UiBehaviours, ClipCallsButtonsAndSelfOperations) {
    auto* go = GameObject::Create("anim");
    auto* animator = go->AddComponent<engine::anim::Animator>();
    auto* fn = go->AddComponent<AnimatorFunctions>();
    int ended = 0;
    fn->OnAnimationEnd.Add([&] { ++ended; });
    // Clip events are matched by name: this one is ignored, the next raises OnAnimationEnd, and
    // the direct call makes the second.
    animator->onClipEvent.Invoke("SomethingElse");
    animator->onClipEvent.Invoke("InvokeOnAnimationEnd");
    fn->InvokeOnAnimationEnd();
    EXPECT_EQ(ended, 2);

    auto* button = GameObject::Create("ok")->AddComponent<engine::ui::Button>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    button->gameObject().AddComponent<ButtonFunctions>()->Click();
    EXPECT_EQ(clicks, 1);

    auto* self = GameObject::Create("self")->AddComponent<SelfFunctions>();
    engine::Ref<GameObject> selfObject(&self->gameObject());
    self->DisableSelf();
    EXPECT_FALSE(selfObject->activeSelf());
    // The object is inactive and cannot time its own return, so the wait lives on another object.
    // After its starting step, 0.3 + 0.15 = 0.45 s is too early and 0.55 s is enough.
    self->EnableSelfDelayed(0.5f);
    app.Step(0.3);  // the waiting object starts
    app.Step(0.3);
    app.Step(0.15);
    EXPECT_FALSE(selfObject->activeSelf());
    app.Step(0.1);
    EXPECT_TRUE(selfObject->activeSelf());
    {
        finshot::log::Capture capture;
        self->DebugLog("hello from a binding");
        EXPECT_TRUE(capture.Contains("hello from a binding"));
    }
    self->DestroySelf();
    Frame();
    EXPECT_FALSE(selfObject);
}

TEST_F(UiBehaviours, SelfFunctionsLoadsASceneInTheBackground) {
    RegisterScene("Menu");
    auto* self = GameObject::Create("self")->AddComponent<SelfFunctions>();
    self->LoadSceneAsync("Menu");
    // The call returns before the scene is there; the switch takes place during the following
    // frames.
    EXPECT_FALSE(InActiveScene("Menu root"));
    Frames(5);
    EXPECT_TRUE(InActiveScene("Menu root"));
}

}  // namespace
