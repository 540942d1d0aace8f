/*
 * Checks the shape and the end points of a LightningBolt stretched between two objects. The
 * fixture places a tip and a fish, ties the bolt to them and shows it, which shapes it at once.
 * The tests then move, hide, detach, destroy or copy those objects, mostly step the app, and
 * compare the points with the expected positions.
 */
#include "engine/anim/LightningBolt.h"
#include "engine/app/App.h"
#include "engine/object/GameObject.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::anim;

namespace {

// Distance of p from the line through a and b.
float OffLine(Vec3 p, Vec3 a, Vec3 b) {
    // With a direction of length 1, the 2D cross product below is the perpendicular distance
    // itself. a and b must differ in x or y, or there is no direction.
    Vec2 d = (b - a).xy().Normalized();
    Vec2 v = (p - a).xy();
    return std::abs(d.x * v.y - d.y * v.x);
}

class Bolts : public ::testing::Test {
protected:
    Bolts() {
        tip->transform().SetPosition({-2.8f, -4.8f, 0});
        fish->transform().SetPosition({1, 2, 0});
        bolt = GameObject::Create("SkillLightning")->AddComponent<LightningBolt>();
        bolt->generations = 4;
        bolt->SetStartObject(tip);
        bolt->SetEndObject(fish);
        // The bolt was created on a visible object before its ends were set. Hiding it first makes
        // the next call a real change to shown, which shapes it with the right ends.
        bolt->gameObject().SetActive(false);
        bolt->gameObject().SetActive(true);  // shown: shaped with the objects where they are
    }

    App app;
    GameObject* tip = GameObject::Create("Gun Tip");
    GameObject* fish = GameObject::Create("fish");
    LightningBolt* bolt = nullptr;
};

TEST_F(Bolts, RunsFromObjectToObjectAndFollowsThem) {
    // Four generations of halving turn one segment into 2^4 = 16, which have 17 points.
    ASSERT_EQ(bolt->points().size(), 17u);
    EXPECT_EQ(bolt->points().front(), (Vec3{-2.8f, -4.8f, 0}));
    EXPECT_EQ(bolt->points().back(), (Vec3{1, 2, 0}));

    fish->transform().SetPosition({3, 1, 0});
    // This step is shorter than the refresh interval, yet the ends must follow the moved fish
    // already.
    app.Step(0.01);
    EXPECT_EQ(bolt->endPoint(), (Vec3{3, 1, 0}));
    EXPECT_EQ(bolt->points().back(), (Vec3{3, 1, 0}));
    EXPECT_EQ(bolt->startPoint(), (Vec3{-2.8f, -4.8f, 0}));

    // The jagged middle stays near the line and is not straight.
    const float length = Vec3::Distance(bolt->startPoint(), bolt->endPoint());
    float most = 0;
    for (Vec3 p : bolt->points()) most = std::max(most, OffLine(p, bolt->startPoint(), bolt->endPoint()));
    EXPECT_GT(most, 0);
    EXPECT_LT(most, bolt->chaosFactor * 2 * length);
}

TEST_F(Bolts, ShapeHoldsBetweenRefreshesAndChangesAfter) {
    // Has to be a copy: a reference to the bolt's own points would compare them with themselves
    // after the steps.
    auto before = bolt->points();
    app.Step(0.02);
    EXPECT_EQ(bolt->points(), before);
    app.Step(0.04);  // 0.06 s since shown: past refreshSeconds
    EXPECT_NE(bolt->points(), before);
}

TEST_F(Bolts, EndsWithoutObjectsArePointsAndWithObjectsOffsets) {
    bolt->SetStartObject(nullptr);
    bolt->SetStartPosition({0, -5, 0});
    // The end still has its object, so this is added to the fish's position: (1, 2) plus (0, 0.5)
    // gives (1, 2.5). The start has none and takes its position as it is.
    bolt->SetEndPosition({0, 0.5f, 0});
    app.Step(0.01);
    EXPECT_EQ(bolt->startPoint(), (Vec3{0, -5, 0}));
    EXPECT_EQ(bolt->endPoint(), (Vec3{1, 2.5f, 0}));
}

TEST_F(Bolts, AHiddenBoltStandsStillAndADestroyedEndStaysWhereItWas) {
    bolt->gameObject().SetActive(false);
    fish->transform().SetPosition({4, 4, 0});
    app.Step(0.01);
    EXPECT_EQ(bolt->endPoint(), (Vec3{1, 2, 0}));
    bolt->gameObject().SetActive(true);
    // Read without a step in between: showing the bolt picks up the fish's new place immediately.
    EXPECT_EQ(bolt->endPoint(), (Vec3{4, 4, 0}));

    Destroy(fish);
    app.Step(0.01);
    app.Step(0.01);
    EXPECT_EQ(bolt->endObject(), nullptr);
    // With the fish gone the end keeps the last place it followed and does not fall back to its
    // zero offset.
    EXPECT_EQ(bolt->endPoint(), (Vec3{4, 4, 0}));
}

TEST_F(Bolts, ACopiedSeatAimsFromItsOwnTip) {
    auto seat = GameObject::CreateTemplate("seat");
    GameObject* ownTip = GameObject::Create("Gun Tip", seat.get());
    ownTip->transform().SetLocalPosition({0, 1, 0});
    auto* b = GameObject::Create("SkillLightning", seat.get())->AddComponent<LightningBolt>();
    b->SetStartObject(ownTip);
    b->SetEndObject(fish);

    GameObject* copy = Instantiate(*seat, Vec3{5, 0, 0}, 0);
    auto* copied = copy->GetComponentInChildren<LightningBolt>();
    ASSERT_TRUE(copied);
    // A reference to an object inside the template is redirected to its counterpart in the copy,
    // while the fish, outside it, stays shared. The copied tip is at (5, 0) plus its local (0, 1),
    // so (5, 1).
    EXPECT_EQ(copied->startObject(), copy->Find("Gun Tip"));
    EXPECT_EQ(copied->endObject(), fish);
    EXPECT_EQ(copied->startPoint(), (Vec3{5, 1, 0}));
}

}  // namespace
