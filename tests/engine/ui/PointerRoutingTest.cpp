#include "UiFixture.h"

#include "engine/input/HitShape.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

#include <functional>
#include <utility>

using namespace engine;
using uitest::UiFixture;
using Strings = std::vector<std::string>;

namespace {

class PointerRouting : public UiFixture {};

// Only hears presses, like a button.
struct PressRecorder : Component, input::IPointerDownHandler, input::IPointerUpHandler {
    // Dereferenced without a null check, so it must be set before a press can reach this
    // component.
    Strings* log = nullptr;
    void OnPointerDown(input::PointerEventData&) override { log->push_back("close.down"); }
    void OnPointerUp(input::PointerEventData&) override { log->push_back("close.up"); }
};

TEST_F(PointerRouting, TopmostElementTakesTheTap) {
    ButtonAt("under", 100, 100, 200, 200);
    ButtonAt("over", 150, 150, 200, 200);  // later sibling: drawn on top

    // The rectangles span 100 to 300 and 150 to 350 on both axes, so (200, 200) lies in both and
    // (120, 120) in the first alone.
    Tap({200, 200});  // inside both
    Tap({120, 120});  // only the lower one
    EXPECT_EQ(clicks, (Strings{"over", "under"}));

    // A canvas with a higher sorting order is over the first, whatever the hierarchy says.
    auto* top = GameObject::Create("TopCanvas");
    top->AddComponent<ui::Canvas>()->sortingOrder = 5;
    clicks.clear();
    ButtonAt("dialog", 0, 0, 1280, 720, top);
    // Created after the dialog's canvas but left at the default sorting order, so creation order
    // alone would put it on top. The click must still go to the dialog.
    auto* later = GameObject::Create("LaterCanvas");
    later->AddComponent<ui::Canvas>();
    ButtonAt("hud", 0, 0, 1280, 720, later);
    Tap({200, 200});
    EXPECT_EQ(clicks, (Strings{"dialog"}));
}

TEST_F(PointerRouting, InactiveAndNonTargetElementsLetThePointerThrough) {
    // Everything below covers the same square and comes later, so an element that wrongly caught
    // the pointer would keep the tap from reaching this one.
    ButtonAt("back", 0, 0, 400, 400);
    ButtonAt("hidden", 0, 0, 400, 400)->gameObject().SetActive(false);
    ButtonAt("seeThrough", 0, 0, 400, 400)->GetComponent<ui::Image>()->raycastTarget = false;
    ButtonAt("disabledImage", 0, 0, 400, 400)->GetComponent<ui::Image>()->SetEnabled(false);
    auto* group = Element("group", 0, 0, 400, 400);
    group->AddComponent<ui::CanvasGroup>()->blocksRaycasts = false;
    ButtonAt("inPassThroughGroup", 0, 0, 400, 400, group);

    Tap({50, 50});
    EXPECT_EQ(clicks, (Strings{"back"}));
}

TEST_F(PointerRouting, NonInteractableControlCoversWhatIsBelowButDoesNothing) {
    // Fills the screen behind the other controls, so a press that fell through a disabled one
    // would show up as a "field" click.
    ButtonAt("field", 0, 0, 1280, 720);
    auto* skill = ButtonAt("skill", 100, 100, 80, 80);
    skill->interactable = false;
    auto* locked = Element("locked", 300, 100, 200, 200);
    // Set on the group rather than on the button, which must take the setting from its ancestor.
    locked->AddComponent<ui::CanvasGroup>()->interactable = false;
    ButtonAt("inLockedGroup", 300, 100, 80, 80, locked);

    Tap({120, 120});
    Tap({320, 120});
    EXPECT_TRUE(clicks.empty());
    // A click made from code is refused too, and the return value says so.
    EXPECT_FALSE(skill->Click());

    skill->interactable = true;
    Tap({120, 120});
    EXPECT_EQ(clicks, (Strings{"skill"}));
}

TEST_F(PointerRouting, LabelOnAButtonPassesTheClickToTheButton) {
    auto* button = ButtonAt("ok", 100, 100, 200, 80);
    // Same rectangle as the button but drawn over it, so the tap lands on the label and the click
    // has to travel up to the parent.
    auto* label = Element("label", 100, 100, 200, 80, &button->gameObject());
    label->AddComponent<ui::Text>()->raycastTarget = true;  // even when it catches the pointer
    Tap({150, 120});
    EXPECT_EQ(clicks, (Strings{"ok"}));
}

TEST_F(PointerRouting, ClickOnlyWhenReleasedOverThePressedElement) {
    ButtonAt("a", 0, 0, 100, 100);
    ButtonAt("b", 200, 0, 100, 100);

    // Press and release are handled in one step here. Neither button may click, as each saw just
    // half of the gesture.
    input().QueuePointerDown({50, 50});
    input().QueuePointerUp({250, 50});  // released over another button
    app.Step(0.02);
    input().QueuePointerDown({20, 20});
    app.Step(0.02);
    // Leaving the button does not cancel the press for good, because nothing here handles drags.
    // What counts is the element under the release, so this gesture gives the single "a" click.
    input().QueuePointerMove({500, 500});  // slide off...
    app.Step(0.02);
    input().QueuePointerMove({30, 30});    // ...and back on before letting go
    input().QueuePointerUp({30, 30});
    app.Step(0.02);
    EXPECT_EQ(clicks, (Strings{"a"}));
}

TEST_F(PointerRouting, WorldObjectsGetWhatNoUiElementTakes) {
    auto* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<render::Camera>();  // 5 units half height: 72 px per unit
    auto* fish = GameObject::Create("fish");
    fish->transform().SetPosition({2, 1, 0});
    fish->AddComponent<input::CircleHitShape>()->radius = 0.5f;
    uitest::Recorder* r = RecorderOn(fish, "fish");
    auto* nearer = GameObject::Create("nearer");
    // The box spans x from 2.1 to 2.5, so it misses the first tap at x = 2 but overlaps the fish,
    // which reaches to 2.5.
    nearer->transform().SetPosition({2.3f, 1, -1});  // in front of the fish
    nearer->AddComponent<input::BoxHitShape>()->size = {0.4f, 0.4f};
    RecorderOn(nearer, "nearer");
    ButtonAt("menu", 0, 620, 1280, 100);

    // The screen centre shows the world origin, so (2, 1) appears at (784, 432).
    Vec2 fishOnScreen{640 + 2 * 72, 360 + 72};
    Tap(fishOnScreen);
    // Stops the test on failure, since the checks below read the event data the recorder kept.
    ASSERT_EQ(log, (Strings{"fish.down", "fish.up", "fish.click"}));
    EXPECT_EQ(r->last.pressEventCamera.Get(), cam->GetComponent<render::Camera>());
    EXPECT_NEAR(r->last.worldPosition.x, 2, 1e-4f);

    log.clear();
    Tap({640 + 2.3f * 72, 360 + 72});  // where both overlap: the nearer one
    EXPECT_EQ(log, (Strings{"nearer.down", "nearer.up", "nearer.click"}));

    // UI over the world: a bar across the top covers a fish swimming under it.
    log.clear();
    // At 72 px per unit the fish is drawn at y = 684, inside the menu bar's 620 to 720.
    fish->transform().SetPosition({0, 4.5f, 0});
    Tap({640, 360 + 4.5f * 72});
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(clicks, (Strings{"menu"}));
}

TEST_F(PointerRouting, DragSequenceDeliversDeltasAndEndsOnRelease) {
    auto* panel = ImageAt("panel", 100, 100, 400, 400);
    uitest::Recorder* r = RecorderOn(panel, "panel");

    input().QueuePointerDown({200, 200});
    app.Step(0.02);
    // (4, 3) from the press is 5 px. This movement is not made up later: the first drag delta is
    // (10, 0), counted from here and not from the press.
    input().QueuePointerMove({204, 203});  // under the threshold: no drag yet
    app.Step(0.02);
    input().QueuePointerMove({214, 203});  // 14 px from the press: drag begins
    app.Step(0.02);
    input().QueuePointerMove({220, 195});
    app.Step(0.02);
    input().QueuePointerUp({230, 190});  // the last stretch is still a drag
    app.Step(0.02);

    // The release moves the pointer, so it gives a third drag before the up event. The panel still
    // gets a click, because it is both the pressed and the dragged object, and the drag end comes
    // last.
    EXPECT_EQ(log, (Strings{"panel.down", "panel.begin", "panel.drag", "panel.drag", "panel.drag", "panel.up",
                            "panel.click", "panel.end"}));
    EXPECT_EQ(r->dragDeltas, (std::vector<Vec2>{{10, 0}, {6, -8}, {10, -5}}));
    EXPECT_EQ(r->last.pressPosition, (Vec2{200, 200}));
    EXPECT_EQ(r->last.position, (Vec2{230, 190}));
}

TEST_F(PointerRouting, DragTakenByAPanelCancelsTheButtonPressOnIt) {
    auto* panel = ImageAt("panel", 100, 100, 400, 400);
    RecorderOn(panel, "panel");
    auto* close = ButtonAt("close", 120, 120, 60, 60, panel);
    close->gameObject().AddComponent<PressRecorder>()->log = &log;

    // The press goes to the button, the nearest handler for it, while the drag belongs to the
    // panel above it in the hierarchy.
    input().QueuePointerDown({140, 140});
    app.Step(0.02);
    EXPECT_TRUE(close->isPressed());
    input().QueuePointerMove({160, 160});
    input().QueuePointerMove({150, 150});
    input().QueuePointerUp({150, 150});  // back over the button, but the gesture was a drag
    app.Step(0.02);

    // When the drag begins, the button gets its up event early and loses the click. The release is
    // at the position of the last move, so it adds no third drag, and the panel gets no click
    // since it was never pressed.
    EXPECT_EQ(log, (Strings{"close.down", "panel.begin", "close.up", "panel.drag", "panel.drag", "panel.end"}));
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(close->isPressed());
}

TEST_F(PointerRouting, HandlerThatDisablesItselfMidPressGetsNoMoreEvents) {
    auto* a = ImageAt("a", 0, 0, 100, 100);
    RecorderOn(a, "a");
    input().QueuePointerDown({50, 50});
    app.Step(0.02);
    // Done between press and release, so neither the up nor the click may reach the object.
    a->SetActive(false);
    input().QueuePointerUp({50, 50});
    app.Step(0.02);
    EXPECT_EQ(log, (Strings{"a.down"}));
}

// Aims a tap at a control in its Update, as a script driving the game does; what runs later
// in the frame (a closing panel's last animation step) acts before the tap is delivered.
struct Presser : Component {
    input::Input* input = nullptr;
    GameObject* target = nullptr;
    void Update() override {
        if (target) input->QueueTapOn(std::exchange(target, nullptr));
    }
};
struct AfterAim : Component {
    std::function<void()> act;
    void LateUpdate() override {
        if (act) std::exchange(act, nullptr)();
    }
};

TEST_F(PointerRouting, AimedTapReachesOnlyItsTarget) {
    struct Case {
        const char* what;
        std::function<void(GameObject* panel, GameObject* close)> afterAim;
        Strings clicks;
    };
    const std::vector<Case> cases = {
        {"left alone", [](GameObject*, GameObject*) {}, {"close"}},
        {"its panel closes", [](GameObject* panel, GameObject*) { panel->SetActive(false); }, {}},
        {"it moves", [](GameObject*, GameObject* close) {
             close->GetComponent<ui::RectTransform>()->SetAnchoredPosition({700, 300}); }, {"close"}},
        {"it is covered", [this](GameObject*, GameObject*) { ButtonAt("cover", 0, 0, 1280, 720); }, {}},
        {"it is destroyed", [](GameObject*, GameObject* close) { Destroy(close); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ButtonAt("card", 0, 0, 1280, 720);
        GameObject* panel = Element("panel", 0, 0, 1280, 720);
        GameObject* close = &ButtonAt("close", 1100, 600, 50, 50, panel)->gameObject();
        GameObject* driver = GameObject::Create("driver");
        auto* presser = driver->AddComponent<Presser>();
        presser->input = &input();
        presser->target = close;
        driver->AddComponent<AfterAim>()->act = [&] { c.afterAim(panel, close); };
        clicks.clear();
        app.Step(1.0 / 30);  // aimed, then the rest of the frame
        app.Step(1.0 / 30);  // delivered
        EXPECT_EQ(clicks, c.clicks);
        canvas->SetActive(false);  // the next case on a fresh canvas
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<ui::Canvas>();
    }
}

// A player's tap on a panel's close button ends there, whether its press and release come in
// one frame or two: what the closing panel uncovers gets nothing.
TEST_F(PointerRouting, TapThatClosesAPanelDoesNotPressWhatItUncovers) {
    for (const bool oneFrame : {true, false}) {
        SCOPED_TRACE(oneFrame ? "one frame" : "two frames");
        ButtonAt("card", 0, 0, 1280, 720);
        GameObject* panel = Element("panel", 0, 0, 1280, 720);
        ButtonAt("close", 1100, 600, 50, 50, panel)->onClick.Add([panel] { panel->SetActive(false); });
        clicks.clear();
        input().QueuePointerDown({1120, 620});
        if (!oneFrame) app.Step(0.02);
        input().QueuePointerUp({1120, 620});
        app.Step(0.02);
        app.Step(0.02);
        EXPECT_EQ(clicks, (Strings{"close"}));
        canvas->SetActive(false);
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<ui::Canvas>();
    }
}

TEST_F(PointerRouting, PollingSeesThePointerThisFrameOnly) {
    input().QueuePointerDown({10, 20});
    app.Step(0.02);
    EXPECT_TRUE(input().GetPointerDown());
    EXPECT_TRUE(input().GetPointer());
    EXPECT_EQ(input().pointerPosition(), (Vec2{10, 20}));
    app.Step(0.02);
    // The down flag lasts for one step, while GetPointer stays true until the release.
    EXPECT_FALSE(input().GetPointerDown());
    EXPECT_TRUE(input().GetPointer());
    input().QueuePointerUp({12, 22});
    app.Step(0.02);
    EXPECT_TRUE(input().GetPointerUp());
    EXPECT_FALSE(input().GetPointer());
}

}  // namespace
