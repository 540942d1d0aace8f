/*
 * Starts one animation per test on a small scene, steps the clock frame by frame and compares
 * positions, scales and pool state with hand-worked values. Fish and coins come out of a
 * PoolingSystem, are driven by routines of AnimationFishDie, and are expected back under their
 * holder once the flight is over. The fixture's last Frame() fixes the step at 1/64 s, so frame
 * counts convert directly: 32 frames are 0.5 s. Many checks come in pairs, one on the last frame
 * before a change and one on the frame after it.
 */
#include "WorldFixture.h"

#include "client/world/AnimationFishDie.h"
#include "client/world/FishMovement.h"
#include "client/world/PoolingSystem.h"
#include "engine/anim/SkeletonComponent.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <cmath>

using namespace finshot;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// Builds the pool with its holders, the templates, a gun and the animation component. A holder has
// the same name as the objects it stores and sits under "Pool", which is how Holder() and Loose()
// tell the two apart.
class KillAnimation : public test::WorldFixture {
protected:
    KillAnimation() {
        auto* root = GameObject::Create("Pool");
        pool = root->AddComponent<PoolingSystem>();
        fishes = GameObject::Create("Fishes");
        pool->fishContainer = fishes;
        pool->dicParentFish["rua"] = GameObject::Create("rua", root);
        GameObject::Create("RotatingCoin", root);
        GameObject::Create("RotatingGem", root);
        // The order of the children matters: Dead() reads child 1, so "dead" must be created after
        // "body". It starts inactive, which makes a fresh fish count as alive.
        Template("Prefabs/Fishes/rua", "rua", [](GameObject& t) {
            t.AddComponent<engine::anim::SkeletonAnimation>();
            t.AddComponent<FishMovement>()->type = "rua";
            GameObject::Create("body", &t);
            GameObject::Create("dead", &t)->SetActive(false);
        });
        Template("Prefabs/Others/RotatingCoin", "RotatingCoin");
        Template("Prefabs/Others/RotatingGem", "RotatingGem");
        anim = GameObject::Create("Animation")->AddComponent<AnimationFishDie>();
        gun = GameObject::Create("Gun");
        // The z of 5 is deliberate test data: flights are expected to end at (-3, -4, 0), so a
        // flight that copied the gun's z would be noticed.
        gun->transform().SetPosition({-3, -4, 5});
        Frame();  // routines started from here on see a frame of 1/64 s
    }
    // The fish is taken from the pool rather than created directly, so that it can later be
    // returned to the "rua" holder, which Pooled() checks.
    FishMovement* Fish(Vec3 at) {
        GameObject* go = pool->SpawnFish("rua");
        go->transform().SetPosition(at);
        return go->GetComponent<FishMovement>();
    }
    GameObject* Holder(const std::string& name) { return pool->Holder(name); }
    // Collects active scene roots of one name. Pooled coins are children of their holder and the
    // holder is a child of "Pool", so neither is counted; what remains is the coins in flight.
    std::vector<GameObject*> Loose(const std::string& name) {
        std::vector<GameObject*> out;
        auto& scene = app.activeScene();
        for (std::size_t i = 0; i < scene.rootCount(); ++i)
            if (GameObject* root = scene.root(i); root->name() == name && root->activeSelf()) out.push_back(root);
        return out;
    }
    static bool Dead(FishMovement* fish) { return fish->gameObject().child(1)->activeSelf(); }
    // Both conditions are needed: the fish must hang under its holder and be switched off.
    bool Pooled(FishMovement* fish) {
        return fish->gameObject().parent() == pool->dicParentFish["rua"].Get() && !fish->gameObject().activeSelf();
    }

    PoolingSystem* pool = nullptr;
    GameObject* fishes = nullptr;
    AnimationFishDie* anim = nullptr;
    GameObject* gun = nullptr;
};

TEST_F(KillAnimation, RotateTurnsOnceThenFliesIntoTheGun) {
    FishMovement* fish = Fish({2, 1, 0});
    anim->DIE_ROTATE(fish, gun);
    // 32 frames are 0.5 s, half of the one-second turn, hence 180 degrees.
    Frames(32);
    EXPECT_NEAR(fish->transform().rotation(), 180, 0.01);  // rotation() wraps the full turn
    Frames(32);  // 1 s: the full turn, still swimming
    EXPECT_FALSE(Dead(fish));
    EXPECT_EQ(fish->gameObject().parent(), fishes);
    // At frame 64 exactly 1 s has passed and the turn still counts as running; the dead look and
    // the move to the scene root come one frame later.
    Frame();
    EXPECT_TRUE(Dead(fish));
    EXPECT_EQ(fish->gameObject().parent(), nullptr);
    // The flight takes 0.5 s, so 16 frames are half of it. Halfway from (2, 1) to (-3, -4) is
    // (-0.5, -1.5), and the scale is halfway from 1 to 0.
    Frames(16);
    EXPECT_NEAR(fish->transform().position().x, -0.5f, 1e-4);  // halfway to the gun, z = 0
    EXPECT_NEAR(fish->transform().position().y, -1.5f, 1e-4);
    EXPECT_NEAR(fish->transform().localScale().x, 0.5f, 1e-4);
    // At 0.5 s the fish stands on the gun but is still active; it goes to the pool on the
    // following frame.
    Frames(16);
    EXPECT_TRUE(fish->gameObject().activeSelf());
    EXPECT_EQ(fish->transform().position(), Vec3(-3, -4, 0));
    Frame();
    EXPECT_TRUE(Pooled(fish));
}

TEST_F(KillAnimation, SpeedThrashesForOnePointEightSeconds) {
    FishMovement* fish = Fish({2, 1, 0});
    anim->DIE_SPEED(fish, gun);
    EXPECT_EQ(fish->ske->timeScale, 6);
    Frames(115);  // 1.797 s
    EXPECT_EQ(fish->ske->timeScale, 6);
    EXPECT_FALSE(Dead(fish));
    // Frame 116 is at 1.8125 s, the first one past 1.8 s. The time scale must be back at 1 here,
    // or a reused fish would keep thrashing.
    Frame();
    EXPECT_EQ(fish->ske->timeScale, 1);
    EXPECT_TRUE(Dead(fish));
    Frames(32);
    EXPECT_EQ(fish->transform().localScale(), Vec3(0, 0, 0));
    EXPECT_FALSE(Pooled(fish));
    Frame();
    EXPECT_TRUE(Pooled(fish));
}

TEST_F(KillAnimation, SmallDiesAtOncePulsesThenShrinksToATenth) {
    FishMovement* fish = Fish({2, 1, 0});
    GameObject* decoration = fish->gameObject().child(1);
    anim->DIE_SMALL(fish, gun);
    EXPECT_TRUE(Dead(fish));
    // The pulse is read on the "dead" child, not on the fish: about 0.5 after 12 frames (0.19 s)
    // and about 0.3 after 25 (0.39 s), while the fish itself stays in place.
    Frames(12);
    EXPECT_NEAR(decoration->transform().localScale().x, 0.5f, 0.02);
    Frames(13);
    EXPECT_NEAR(decoration->transform().localScale().x, 0.3f, 0.02);
    EXPECT_EQ(fish->transform().position(), Vec3(2, 1, 0));  // not flying yet
    Frames(33);
    EXPECT_EQ(fish->transform().position(), Vec3(-3, -4, 0));
    // This death ends at a tenth of the size instead of zero, and z keeps its scale of 1.
    EXPECT_NEAR(fish->transform().localScale().x, 0.1f, 1e-6);
    EXPECT_EQ(fish->transform().localScale().z, 1);
    Frame();
    EXPECT_TRUE(Pooled(fish));
}

TEST_F(KillAnimation, ARemovedFishOrAGoneShooterEndsCleanly) {
    // A Ref reads false once its object is destroyed, which a raw pointer could not show.
    engine::Ref<FishMovement> cleared = Fish({0, 0, 0});
    anim->DIE_ROTATE(cleared.Get(), gun);
    Frames(10);
    engine::Destroy(&cleared->gameObject());  // the room cleared its fish
    // 120 frames are 1.875 s, longer than the turn and flight together, so the routine would have
    // reached its later steps had it kept going.
    Frames(120);
    EXPECT_FALSE(cleared);

    FishMovement* fish = Fish({1, 2, 0});
    GameObject* leaver = GameObject::Create("OtherGun");
    anim->DIE_SMALL(fish, leaver);
    // The shooter goes before the flight begins, so the routine has no gun to aim at and must
    // still hand the fish back.
    engine::Destroy(leaver);
    Frames(70);
    EXPECT_TRUE(Pooled(fish));  // shrank where it was
}

TEST_F(KillAnimation, CoinFlightsByMultiplier) {
    // These two multipliers start no coins, while 5 gives a row of three and 40 gives two rows of
    // eight.
    for (int m : {2, 50}) {
        anim->CoinToPlayer({-3, -4, 0}, {1, 1, 0}, m);
        EXPECT_TRUE(Loose("RotatingCoin").empty()) << m;
    }
    anim->CoinToPlayer({-3, -4, 0}, {1, 1, 0}, 40);
    auto coins = Loose("RotatingCoin");
    ASSERT_EQ(coins.size(), 16u);
    int row1 = 0, row2 = 0;
    for (auto* c : coins) {
        EXPECT_EQ(c->transform().localScale(), Vec3(0, 0, 0));  // grows once its turn comes
        // The comparison adds 0 or 1. Exact equality works because 2 and 2.75 have exact float
        // values: the kill at y = 1 puts the rows 1 and 1.75 above it.
        row1 += c->transform().position().y == 2.0f;
        row2 += c->transform().position().y == 2.75f;
    }
    EXPECT_EQ(row1, 8);
    EXPECT_EQ(row2, 8);
}

TEST_F(KillAnimation, ACoinRisesFallsHopsRestsAndFlies) {
    // A three-coin row: coin i starts 0.1 s after coin i - 1.
    anim->CoinToPlayer({-3, -4, 0}, {0, 0, 0}, 5);
    auto coins = Loose("RotatingCoin");
    ASSERT_EQ(coins.size(), 3u);
    GameObject* first = coins[0];
    GameObject* last = coins[2];
    EXPECT_EQ(first->transform().position(), Vec3(-0.5f, 1, 0));
    EXPECT_EQ(last->transform().position(), Vec3(0.5f, 1, 0));
    Frames(19);  // 0.297 s: near the top and nearly full size
    EXPECT_NEAR(first->transform().position().y, 2, 0.06);
    EXPECT_NEAR(first->transform().localScale().x, 0.6f, 0.02);
    // The last coin has been moving for 0.297 - 0.2 = 0.097 s of its 0.3 s rise, which puts it
    // near 1.32.
    EXPECT_NEAR(last->transform().position().y, 1 + 0.097f / 0.3f, 0.06);  // 0.2 s behind
    Frame();
    EXPECT_EQ(first->transform().position(), Vec3(-0.5f, 2, 0));  // each leg lands exactly
    EXPECT_EQ(first->transform().localScale(), Vec3(0.6f, 0.6f, 1));
    Frames(20);  // fallen back to the slot
    EXPECT_EQ(first->transform().position(), Vec3(-0.5f, 1, 0));
    // A leg of 0.1 s takes 7 frames, so 10 frames cover the hop up and part of the way down.
    Frames(10);  // hopping
    EXPECT_GT(first->transform().position().y, 1.0f);
    EXPECT_LE(first->transform().position().y, 1.1f);
    Frames(10);  // resting after the hop
    EXPECT_EQ(first->transform().position(), Vec3(-0.5f, 1, 0));
    Frames(20);  // on its way to the gun
    EXPECT_LT(first->transform().position().y, 0.0f);
    EXPECT_GT(first->transform().position().y, -4.0f);
    // Six legs of 0.3, 0.3, 0.1, 0.1, 0.2 and 0.5 s, each ending on the first frame past it.
    Frames(16);  // 1.5 s
    EXPECT_TRUE(first->activeSelf());
    // Counted in frames the legs are 20 + 20 + 7 + 7 + 13 + 33 = 100, and this step goes from
    // frame 96 to 100.
    Frames(4);
    EXPECT_EQ(first->parent(), Holder("RotatingCoin"));
    EXPECT_TRUE(last->activeSelf());
    Frames(14);
    EXPECT_EQ(Holder("RotatingCoin")->childCount(), 3u);
}

TEST_F(KillAnimation, PooledCoinsAreCappedAndGemsFlyOnTheGemLayout) {
    anim->CoinToPlayer({-3, -4, 0}, {0, 0, 0}, 40);
    anim->CoinToPlayer({-3, -4, 0}, {0, 0, 0}, 40);
    Seconds(3);
    // Both volleys fly at once, so 32 coins come back. One that finds 21 waiting is still taken,
    // giving 22, and the other 10 are destroyed.
    EXPECT_EQ(Holder("RotatingCoin")->childCount(), 22u);  // destroyed once more than 21 wait

    anim->CoinToPlayer({-3, -4, 0}, {0, 0, 0}, 40, model::CoinFlightKind::Gem);
    auto gems = Loose("RotatingGem");
    ASSERT_EQ(gems.size(), 16u);
    float widest = 0;
    // The kill is at x = 0, so the absolute x is the distance from the kill.
    for (auto* g : gems) widest = std::max(widest, std::abs(g->transform().position().x));
    EXPECT_FLOAT_EQ(widest, 2.8f);
}

TEST_F(KillAnimation, TheCameraShakesAroundTheOriginAndComesBack) {
    auto* cam = GameObject::Create("Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::render::Camera>();
    cam->transform().SetPosition({1, 2, -10});
    anim->Shaking();
    float largest = 0;
    for (int i = 0; i < 47; ++i) {  // the first 0.75 s: full strength
        // The first pass reads the position before any frame has run, so the shake must already
        // have moved the camera off (1, 2) inside the call. The limits are around the origin, and
        // z stays untouched.
        Vec3 p = cam->transform().position();
        EXPECT_LE(std::abs(p.x), 0.15f);
        EXPECT_LE(std::abs(p.y), 0.15f);
        EXPECT_EQ(p.z, -10);
        largest = std::max(largest, std::abs(p.x));
        Frame();
    }
    // Guards against a shake that meets the limits by hardly moving.
    EXPECT_GT(largest, 0.05f);
    Frames(8);  // 0.875 s: at half strength
    EXPECT_LE(std::abs(cam->transform().position().x), 0.15f * 0.5f + 1e-6f);
    anim->Shaking();  // a second kill while the first shake fades
    Frames(9);
    EXPECT_NE(cam->transform().position(), Vec3(1, 2, -10));
    // The camera must return to (1, 2, -10), not to where it stood when the second shake began; a
    // start position saved in mid-shake would leave it displaced.
    Frames(64);
    EXPECT_EQ(cam->transform().position(), Vec3(1, 2, -10));
}

TEST_F(KillAnimation, TheSummaryCountsUpAndEndsOnTheFullValues) {
    auto* fishText = GameObject::Create("Fish")->AddComponent<engine::ui::Text>();
    auto* coinText = GameObject::Create("Coins")->AddComponent<engine::ui::Text>();
    anim->UPDATE_SCORE(10, fishText, 1234567, coinText);
    EXPECT_EQ(fishText->text(), "0");
    Frames(15);  // 0.25 s
    EXPECT_EQ(fishText->text(), "5");
    // Half of 1234567 is 617283.5, so the fraction is cut off, not rounded up.
    EXPECT_EQ(coinText->text(), "617,283");
    Frames(16);
    EXPECT_EQ(coinText->text(), "1,234,567");
    EXPECT_EQ(fishText->text(), "10");
}

TEST_F(KillAnimation, TheOptionStripSlidesOutAndBack) {
    auto* strip = GameObject::Create("Options");
    auto* rect = strip->AddComponent<engine::ui::RectTransform>();
    rect->SetAnchoredPosition({36, 0});
    GameObject::Create("Buttons", strip);
    GameObject* arrow = GameObject::Create("Arrow", strip);

    anim->ButtonToPosition(strip);
    // At 1400 units per second a frame moves the strip 21.875, so three frames cover about 66 of
    // the 100 units and the fifth reaches the end.
    Frames(3);  // 100 / 1400 s is a little over 4.5 frames
    EXPECT_GT(rect->anchoredPosition().x, 36);
    EXPECT_LT(rect->anchoredPosition().x, 136);
    Frame();
    // The flag changes when a slide ends, not when it starts: true once the strip is out, false
    // once it is back.
    EXPECT_FALSE(anim->isButtonMoving);
    Frame();
    EXPECT_EQ(rect->anchoredPosition(), Vec2(136, 0));
    EXPECT_TRUE(anim->isButtonMoving);
    EXPECT_EQ(arrow->transform().localScale(), Vec3(-1, 1, 1));

    anim->ButtonToPosition(strip);
    Frames(5);
    EXPECT_EQ(rect->anchoredPosition(), Vec2(36, 0));
    EXPECT_FALSE(anim->isButtonMoving);
    EXPECT_EQ(arrow->transform().localScale(), Vec3(1, 1, 1));

    // Two presses before the first slide ends both slide out.
    anim->ButtonToPosition(strip);
    Frame();
    // The flag is still false at this press, so the second slide has the same target as the first
    // and the strip ends at 136.
    anim->ButtonToPosition(strip);
    Frames(6);
    EXPECT_EQ(rect->anchoredPosition(), Vec2(136, 0));
    EXPECT_TRUE(anim->isButtonMoving);
}

}  // namespace
