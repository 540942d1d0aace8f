// The fish decorations: shadow offset, upright sprite when heading left, spinning auras.
#include "tests/client/world/WorldFixture.h"

#include "client/world/AuraFish.h"
#include "client/world/RotateOfBird.h"
#include "client/world/ShadowOfFish.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"

namespace finshot::test {
namespace {

using FishCompanionsTest = WorldFixture;

// The shadow takes the fish's x and y less 0.2 each, while its depth is pinned to 0: a fish at (1,
// 2, 5) puts it at (0.8, 1.8, 0).
TEST_F(FishCompanionsTest, ShadowFollowsAtItsOffsetOnTheGround) {
    auto* fish = engine::GameObject::Create("fish");
    auto* shadow = engine::GameObject::Create("shadow");
    auto* s = fish->AddComponent<ShadowOfFish>();
    s->shadow = shadow;
    fish->transform().SetPosition({1.0f, 2.0f, 5.0f});
    Frame();
    EXPECT_EQ(shadow->transform().position(), (engine::Vec3{0.8f, 1.8f, 0.0f}));
}

TEST_F(FishCompanionsTest, SpriteIsMirroredWhileHeadingLeft) {
    auto* fish = engine::GameObject::Create("fish");
    auto* bird = engine::GameObject::Create("bird", fish);
    auto* r = fish->AddComponent<RotateOfBird>();
    r->bird = bird;
    struct Case {
        float angle;
        bool mirrored;
    } cases[] = {{0, false}, {89.5f, false}, {90, true}, {180, true}, {270, true}, {270.5f, false}, {-45, false}, {-120, true}, {450, true}};
    for (const auto& c : cases) {
        fish->transform().SetLocalRotation(c.angle);
        Frame();
        EXPECT_EQ(bird->transform().localScale(), c.mirrored ? r->rotaY : r->rotaDefault) << c.angle;
    }
    // Seen through a camera turned half round, left and right change places.
    auto* view = engine::GameObject::Create("Main Camera");
    view->AddComponent<engine::render::Camera>();
    view->transform().SetRotation(180);
    for (const auto& c : {Case{0, true}, Case{180, false}, Case{-120, false}, Case{45, true}}) {
        fish->transform().SetLocalRotation(c.angle);
        Frame();
        EXPECT_EQ(bird->transform().localScale(), c.mirrored ? r->rotaY : r->rotaDefault) << "turned view, " << c.angle;
    }
}

TEST_F(FishCompanionsTest, AurasTurnBySpeedEachTick) {
    auto* fish = engine::GameObject::Create("fish");
    auto* ring = engine::GameObject::Create("ring", fish);
    auto* a = fish->AddComponent<AuraFish>();
    a->listAura = {ring};
    a->speed = 3.0f;
    // 50 ticks: a second of game time, each tick's turn spread over its own tick.
    while (app.time().tickCount < 50) Frame();
    // Read before the extra frames below, because those can add ticks in which the disabled aura
    // must not turn.
    const auto ticks = app.time().tickCount;
    a->SetEnabled(false);  // no new turns; the last ones run out
    // Four frames of 1/64 s make 62.5 ms, enough for a turn spread over a 20 ms tick to finish.
    // With 50 ticks at speed 3 the ring ends at -150 degrees.
    Frames(4);
    EXPECT_NEAR(ring->transform().localRotation(), -3.0f * static_cast<float>(ticks), 1e-3f);
}

}  // namespace
}  // namespace finshot::test
