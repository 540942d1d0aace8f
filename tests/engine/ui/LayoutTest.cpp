/*
 * Checks RectTransform placement by setting anchors, pivot, anchored position and size delta, then
 * comparing the resulting rectangles with hand-computed ones. A table of cases covers fixed and
 * stretched anchors, and the later tests change one thing at a time: parent size, local position,
 * parent, screen size. The fixture's canvas has its origin at the screen's bottom-left corner, so
 * a parent centred on it has its pivot at (640, 360). Some results are read straight after a
 * setter, others after app.Step, which runs a layout pass.
 */
#include "UiFixture.h"

#include "engine/render/Screen.h"

#include <cmath>

using namespace engine;
using uitest::UiFixture;

namespace {

::testing::AssertionResult Near(Vec2 a, Vec2 b, float eps = 1e-3f) {
    // The bound is inclusive and applies to x and y separately. A NaN in either vector makes the
    // comparison false, so it fails rather than slipping through.
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") vs (" << b.x << ", " << b.y << ")";
}

// Size is the anchor span plus sizeDelta, and the pivot lands at the anchor plus anchoredPosition.
// For the top-right case the anchor is (200, 100), so the pivot is at (195, 95); taking off the
// full 60 x 40 gives a minimum of (135, 55). For the margins case the width is 400 - 20 = 380.
struct LayoutCase {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    ui::Rect inParent;  // expected, in the parent's space
};

// The parent is 400 x 200 with its pivot at the centre: its rectangle spans (-200, -100) to
// (200, 100).
const LayoutCase kCases[] = {
    {"centred fixed size", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {-50, -25, 100, 50}},
    {"centred and offset", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {30, -10}, {100, 50}, {-20, -35, 100, 50}},
    {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {-190, -80, 100, 50}},
    {"top-right, pivot top-right", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {60, 40}, {135, 55, 60, 40}},
    {"stretch all", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {-200, -100, 400, 200}},
    {"stretch with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {-190, -80, 380, 160}},
    {"stretch width, top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 30}, {-200, 70, 400, 30}},
    {"left half", {0, 0}, {0.5f, 1}, {0, 0.5f}, {0, 0}, {0, 0}, {-200, -100, 200, 200}},
    {"off-centre pivot moves the box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50}, {0, 0, 100, 50}},
};

class Layout : public UiFixture {
protected:
    // Each call adds another 400 x 200 parent at the centre of the canvas, in the geometry the
    // case table assumes.
    GameObject* MakeParent() {
        auto* parent = GameObject::Create("parent", canvas);
        parent->AddComponent<ui::RectTransform>()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
        return parent;
    }
};

TEST_F(Layout, AnchorsPivotAndSizeDeltaPlaceTheRectangle) {
    for (const LayoutCase& c : kCases) {
        SCOPED_TRACE(c.what);
        GameObject* parent = MakeParent();
        auto* rt = GameObject::Create("child", parent)->AddComponent<ui::RectTransform>();
        rt->Set(c.anchorMin, c.anchorMax, c.pivot, c.anchoredPosition, c.sizeDelta);

        // Read without a step in between, so Set must already have placed the rectangle.
        ui::Rect r = rt->rectInParent();
        EXPECT_TRUE(Near(r.min(), c.inParent.min()));
        EXPECT_TRUE(Near(r.size(), c.inParent.size()));
        EXPECT_TRUE(Near(rt->anchoredPosition(), c.anchoredPosition));
        // The local position is the pivot, and the local rect is laid around it.
        Vec2 pivotAt = c.inParent.min() + Vec2{c.inParent.width * c.pivot.x, c.inParent.height * c.pivot.y};
        EXPECT_TRUE(Near(rt->transform().localPosition().xy(), pivotAt));
        // rect() has its origin at the pivot, so its minimum is the negative of the pivot's offset
        // into the box: (-50, -25) for the centred 100 x 50 case.
        EXPECT_TRUE(Near(rt->rect().min(), c.inParent.min() - pivotAt));
        // The parent sits at the screen centre at scale 1.
        auto corners = rt->GetWorldCorners();
        // Corner 0 is the bottom-left and corner 2 the top-right. Adding (640, 360) turns parent
        // space into screen pixels, which holds only at scale 1 with the parent's pivot in the
        // middle.
        EXPECT_TRUE(Near(corners[0].xy(), c.inParent.min() + Vec2{640, 360}));
        EXPECT_TRUE(Near(corners[2].xy(), c.inParent.max() + Vec2{640, 360}));
        Destroy(parent);
        app.Step(0.01);
    }
}

TEST_F(Layout, ParentResizeKeepsAnchoredPositionAndStretchesChildren) {
    GameObject* parent = MakeParent();
    auto* pinned = GameObject::Create("pinned", parent)->AddComponent<ui::RectTransform>();
    pinned->Set({1, 1}, {1, 1}, {1, 1}, {-5, -5}, {60, 40});
    auto* stretched = GameObject::Create("stretched", parent)->AddComponent<ui::RectTransform>();
    stretched->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20});

    // The parent now spans (-300, -150) to (300, 150). The pinned corner is 5 inside that, at
    // (295, 145), and the stretched child is 20 smaller each way, at 580 x 280. No step runs
    // before the checks, so the resize must reach the children at once.
    parent->GetComponent<ui::RectTransform>()->SetSizeDelta({600, 300});

    EXPECT_TRUE(Near(pinned->anchoredPosition(), {-5, -5}));
    EXPECT_TRUE(Near(pinned->rectInParent().max(), {295, 145}));
    EXPECT_TRUE(Near(stretched->size(), {580, 280}));
}

TEST_F(Layout, MovingTheTransformDirectlyIsTheNewAnchoredPosition) {
    GameObject* parent = MakeParent();
    auto* rt = GameObject::Create("panel", parent)->AddComponent<ui::RectTransform>();
    rt->Set({0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 50});
    Vec3 p = rt->transform().localPosition();
    // The anchor is at (-200, -100), so the local position starts at (-190, -90) and moves to
    // (-183, -93). Measured from the anchor that is (17, 7), and the layout pass below must not
    // restore (10, 10).
    rt->transform().SetLocalPosition({p.x + 7, p.y - 3, 4});  // as a drag does
    EXPECT_TRUE(Near(rt->anchoredPosition(), {17, 7}));
    app.Step(0.02);  // a layout pass keeps it
    EXPECT_TRUE(Near(rt->anchoredPosition(), {17, 7}));
    EXPECT_EQ(rt->transform().localPosition().z, 4);
}

TEST_F(Layout, ReparentingKeepsLocalValuesOrWorldPlaceAsAsked) {
    GameObject* a = MakeParent();
    auto* b = Element("b", 100, 100, 300, 300);
    auto* line = GameObject::Create("line", a)->AddComponent<ui::RectTransform>();
    line->Set({0, 0}, {0, 0}, {0, 0}, {5, 5}, {20, 20});
    auto before = line->GetWorldCorners();

    // The corner starts at (445, 265) on screen, since the parent's own corner is at (440, 260).
    // Moving under an element with another origin must change the local values so that this point
    // stays put, even after a layout pass.
    line->gameObject().SetParent(b, true);
    app.Step(0.02);
    EXPECT_TRUE(Near(line->GetWorldCorners()[0].xy(), before[0].xy()));

    // Without keeping the world place the local layout stays and a new anchored position
    // can be given.
    line->gameObject().SetParent(a, false);
    // The anchor is the parent's bottom-left, so x is -200 + 300 = 100 and y stays at -100.
    line->SetAnchoredPosition({400 - 100, 0});
    EXPECT_TRUE(Near(line->rectInParent().min(), {100, -100}));
}

TEST_F(Layout, CanvasScalesReferenceResolutionToTheScreen) {
    struct Case {
        Vec2 screen;
        float match;
        // The expected scale blends the width and height ratios to 1280 x 720 geometrically. At
        // 2560 x 720 the ratios are 2 and 1, so a match of 0.5 gives the square root of 2, not the
        // average 1.5.
        float scale;
    } cases[] = {
        {{1280, 720}, 0.5f, 1},
        {{2560, 1440}, 0.5f, 2},
        {{2560, 720}, 0, 2},       // match width
        {{2560, 720}, 1, 1},       // match height
        {{2560, 720}, 0.5f, std::sqrt(2.0f)},
    };
    auto* c = canvas->GetComponent<ui::Canvas>();
    auto* full = Element("full", 0, 0, 0, 0)->GetComponent<ui::RectTransform>();
    full->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    for (const Case& k : cases) {
        c->matchWidthOrHeight = k.match;
        render::Screen::SetSize(k.screen);
        // The step lets the canvas pick up the new match and screen size before its scale is read.
        app.Step(0.02);
        EXPECT_NEAR(c->scaleFactor(), k.scale, 1e-4f);
        // A full-screen element covers the screen exactly, whatever the scale.
        auto corners = full->GetWorldCorners();
        EXPECT_TRUE(Near(corners[0].xy(), {0, 0}, 1e-2f));
        EXPECT_TRUE(Near(corners[2].xy(), k.screen, 1e-2f));
    }
}

}  // namespace
