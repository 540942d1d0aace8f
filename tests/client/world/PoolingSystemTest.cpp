/*
 * Follows pooled objects through their cycle: made from a template or taken from a holder, placed
 * on the field, then returned to the holder or destroyed when too many wait there. Fish, bullets,
 * nets, effects and score texts each have their own spawn call, while the returns share one
 * pattern, a count of the holder's children against a cap. Tests that need a full holder first
 * take out the whole batch and only then return it, because a returned object would otherwise be
 * reused by the next spawn. Ref handles show which objects were destroyed, and a Frame or Seconds
 * step follows a removal before that is checked.
 */
#include "WorldFixture.h"

#include "client/world/PoinTextController.h"
#include "client/world/PoolingSystem.h"
#include "client/world/ScoreSpots.h"
#include "engine/ui/Text.h"
#include "platform/log/Log.h"

#include <gmock/gmock.h>

#include <vector>

using namespace finshot;
using engine::GameObject;
using engine::Vec3;

namespace {

// Sets up one holder per object kind under "Pool" and one template per kind. Live fish and bullets
// go under their containers and score texts under the coin canvas, so an object's parent tells
// which state it is in.
class Pool : public test::WorldFixture {
protected:
    Pool() {
        auto* root = GameObject::Create("Pool");
        pool = root->AddComponent<PoolingSystem>();
        fishes = GameObject::Create("Fishes");
        bullets = GameObject::Create("Bullets");
        canvas = GameObject::Create("CoinCanvas");
        pool->fishContainer = fishes;
        pool->bulletContainer = bullets;
        pool->coinCanvas = canvas;
        pool->dicParentFish["rua"] = GameObject::Create("rua", root);
        // A holder must carry the exact name of the objects it stores, as Holder() finds it by
        // that name. The fish holder is instead registered in dicParentFish.
        for (const char* h : {"bulletGun1", "bulletGun2", "bulletGun7", "bulletGun8", "LuoibulletGun1", "Effect1",
                              "PointText", "PointTextJackpot", "RotatingCoin"})
            GameObject::Create(h, root);
        Template("Prefabs/Fishes/rua", "rua");
        for (const char* b : {"bulletGun1", "bulletGun2", "bulletGun7", "bulletGun8"})
            Template(std::string("Prefabs/Bullets/") + b, b);
        Template("Prefabs/Luoi/LuoibulletGun1", "LuoibulletGun1");
        Template("Prefabs/EffectFishDie/Effect1", "Effect1");
        Template("Prefabs/Others/RotatingCoin", "RotatingCoin");
        auto scoreText = [](GameObject& t) {
            t.AddComponent<engine::ui::Text>();
            t.AddComponent<PoinTextController>();
        };
        Template("Prefabs/Others/PointText", "PointText", scoreText);
        Template("Prefabs/Others/PointTextJackpot", "PointTextJackpot");
    }
    GameObject* Holder(const std::string& name) { return pool->Holder(name); }

    PoolingSystem* pool = nullptr;
    GameObject* fishes = nullptr;
    GameObject* bullets = nullptr;
    GameObject* canvas = nullptr;
};

// The latest pool takes over the static instance. When it is destroyed the instance becomes null;
// it does not fall back to the first pool, although that one still exists.
TEST_F(Pool, TheNewestPoolIsTheInstance) {
    EXPECT_EQ(PoolingSystem::instance, pool);
    auto* second = GameObject::Create("Pool2")->AddComponent<PoolingSystem>();
    EXPECT_EQ(PoolingSystem::instance, second);
    engine::Destroy(&second->gameObject());
    Frame();
    EXPECT_EQ(PoolingSystem::instance, nullptr);
}

TEST_F(Pool, FishComeFromTheTemplateOnceThenFromTheHolder) {
    EXPECT_EQ(pool->SpawnFish(""), nullptr);
    GameObject* fish = pool->SpawnFish("rua");
    ASSERT_NE(fish, nullptr);
    EXPECT_EQ(fish->name(), "rua");  // no "(Clone)"
    EXPECT_EQ(fish->parent(), fishes);
    EXPECT_TRUE(fish->activeInHierarchy());

    // Moves the fish off zero so that the reset done by RemoveFish can be seen below.
    fish->transform().SetLocalPosition({3, 2, 0});
    pool->RemoveFish(fish, "rua");
    GameObject* holder = pool->dicParentFish["rua"].Get();
    EXPECT_EQ(fish->parent(), holder);
    EXPECT_FALSE(fish->activeSelf());
    EXPECT_EQ(fish->transform().localPosition(), Vec3(0, 0, 0));

    EXPECT_EQ(pool->SpawnFish("rua"), fish);  // reused, not made again
    EXPECT_EQ(fish->parent(), fishes);
    EXPECT_TRUE(fish->activeSelf());
    // Reuse takes the fish out of the holder instead of copying it, so the holder is empty again.
    EXPECT_EQ(holder->childCount(), 0u);
}

TEST_F(Pool, AFishHolderTakesItsFiftyFirstFishAndDestroysTheNext) {
    std::vector<engine::Ref<GameObject>> spawned;
    // All 52 are out before the first return; spawning and returning in turn would keep handing
    // back the same fish.
    for (int i = 0; i < 52; ++i) spawned.push_back(pool->SpawnFish("rua"));
    GameObject* holder = pool->dicParentFish["rua"].Get();
    for (int i = 0; i < 51; ++i) pool->RemoveFish(spawned[i].Get(), "rua");
    EXPECT_EQ(holder->childCount(), 51u);  // returned onto exactly 50: still pooled
    // The cap is compared with the count before adding: the 51st fish found 50 waiting and was
    // kept, while this one finds 51 and is destroyed.
    pool->RemoveFish(spawned[51].Get(), "rua");
    Frame();
    EXPECT_FALSE(spawned[51]);
    EXPECT_EQ(holder->childCount(), 51u);
}

TEST_F(Pool, AFishWithoutAHolderOrTemplate) {
    // The capture has to exist before the calls whose log lines it should hold.
    finshot::log::Capture capture;
    EXPECT_EQ(pool->SpawnFish("ca"), nullptr);  // no template: nothing to show
    // A valid "rua" fish is returned under the name "ca", which has no holder.
    engine::Ref<GameObject> fish = pool->SpawnFish("rua");
    pool->RemoveFish(fish.Get(), "ca");  // no holder: it must not stay on the field
    Frame();
    EXPECT_FALSE(fish);
    EXPECT_TRUE(capture.Contains("no pool holder for fish 'ca'"));
}

TEST_F(Pool, BulletTypesShareTemplates) {
    const std::vector<std::pair<std::string, std::string>> table = {
        {"bullet100", "bulletGun1"},  {"bullet200", "bulletGun2"},   {"bullet500", "bulletGun2"},
        {"bullet1000", "bulletGun7"}, {"bullet2000", "bulletGun8"},  {"bullet3000", "bulletGun8"},
        {"bullet800", "bulletGun1"},  {"bullet5000", "bulletGun1"},  {"bullet8000", "bulletGun1"},
        {"bullet10000", "bulletGun1"}};
    for (const auto& [type, kind] : table) {
        EXPECT_EQ(PoolingSystem::SearchBullt(type), kind) << type;
        GameObject* bullet = pool->SpawnBullet(type);
        ASSERT_NE(bullet, nullptr) << type;
        EXPECT_EQ(bullet->name(), kind);
        EXPECT_EQ(bullet->parent(), bullets);
        // Bullets go back by their object name, which is the template kind and not the type: a
        // "bullet500" is returned as "bulletGun2".
        pool->RemoveBullet(bullet, bullet->name());
        EXPECT_EQ(bullet->parent(), Holder(kind)) << type;
        // This bullet stays on the field, so the holder is empty again when a later row asks for
        // the same kind.
        EXPECT_EQ(pool->SpawnBullet(type), bullet) << type;  // the holder hands it back
    }
}

TEST_F(Pool, ABulletOverTheCapIsDestroyedAndLogged) {
    finshot::log::Capture capture;
    std::vector<engine::Ref<GameObject>> spawned;
    for (int i = 0; i < 52; ++i) spawned.push_back(pool->SpawnBullet("bullet100"));
    // Same rule as for fish: the first 51 are kept and the last one is destroyed, here with a log
    // line.
    for (auto& b : spawned) pool->RemoveBullet(b.Get(), "bulletGun1");
    Frame();
    EXPECT_EQ(Holder("bulletGun1")->childCount(), 51u);
    EXPECT_FALSE(spawned[51]);
    EXPECT_TRUE(capture.Contains("Destroy bulletGun1"));
}

TEST_F(Pool, ANetGoesBackAfterItsTimeUnlessTheHolderIsFull) {
    GameObject* holder = Holder("LuoibulletGun1");
    std::vector<engine::Ref<GameObject>> nets;
    // The net's name is "Luoi" plus the bullet kind, so "bulletGun1" gives "LuoibulletGun1". With
    // an empty holder, 32 separate nets are made.
    for (int i = 0; i < 32; ++i) nets.push_back(pool->SpawnSnare("bulletGun1", {1.5f, -2, 0}));
    for (auto& n : nets) {
        EXPECT_EQ(n->parent(), nullptr);
        EXPECT_EQ(n->transform().position(), Vec3(1.5f, -2, 0));
        EXPECT_TRUE(n->activeSelf());
    }
    // The cap of 1000 lets the holder fill to 31, one more than the net cap would leave room for
    // in the next step.
    for (int i = 0; i < 31; ++i) pool->ReturnObject(nets[i].Get(), 1000);
    ASSERT_EQ(holder->childCount(), 31u);
    pool->RemoveObject(nets[31].Get(), 0.6f, PoolingSystem::kSnareCap);
    // The net must stay visible for its full 0.6 s: it is checked at 0.59 s and again at about
    // 0.61 s, when the holder is counted.
    Seconds(0.59);
    EXPECT_TRUE(nets[31]->activeSelf());
    Seconds(0.02);
    EXPECT_FALSE(nets[31]);  // 31 already pooled: over the cap of 30

    // A pooled net is taken out at the hit point; with 29 left it goes back in.
    GameObject* reused = pool->SpawnSnare("bulletGun1", {4, 3, 0});
    // The net returned first is the first to be reused.
    EXPECT_EQ(reused, nets[0].Get());
    EXPECT_EQ(reused->parent(), nullptr);
    EXPECT_EQ(reused->transform().position(), Vec3(4, 3, 0));
    EXPECT_TRUE(reused->activeSelf());
    // Takes out a second net, so the holder goes from 30 to 29 and the return below is under the
    // cap.
    pool->SpawnSnare("bulletGun1", {0, 0, 0});
    ASSERT_EQ(holder->childCount(), 29u);
    pool->RemoveObject(reused, 0.6f, PoolingSystem::kSnareCap);
    Seconds(0.61);
    EXPECT_EQ(reused->parent(), holder);
    EXPECT_EQ(reused->name(), "LuoibulletGun1");
    EXPECT_EQ(reused->transform().position(), Vec3(0, 0, 0));
    EXPECT_FALSE(reused->activeSelf());
}

TEST_F(Pool, AnObjectWithoutAHolderIsLeftAloneAndAGoneOneIsFine) {
    GameObject* loose = GameObject::Create("Stray");
    pool->RemoveObject(loose, 0.1f, 10);
    engine::Ref<GameObject> effect = pool->SpawnEffect("Effect1", {1, 1, 0});
    pool->RemoveObject(effect.Get(), 0.1f, 10);
    // The effect is destroyed while its delayed return is still pending, so the return has to
    // notice that its object is gone when the 0.1 s are over.
    engine::Destroy(effect.Get());
    Seconds(0.2);
    EXPECT_TRUE(loose->activeSelf());
    EXPECT_EQ(loose->parent(), nullptr);
    EXPECT_FALSE(effect);
    EXPECT_EQ(Holder("Effect1")->childCount(), 0u);
}

TEST_F(Pool, AKillScoreFloatsUnderTheCoinCanvasAndGoesBackAfterItsTime) {
    // A win of 2600 gives the text "+2,600", a scale limit of 1.3 and coinScale as the starting
    // scale.
    pool->INIT_COIN({2, 1, 0}, 2600, "100");
    GameObject* holder = Holder("PointText");
    ASSERT_EQ(canvas->childCount(), 1u);
    GameObject* score = canvas->child(0);
    EXPECT_EQ(score->name(), "PointText");
    EXPECT_EQ(score->transform().position(), Vec3(2, 1, 0));
    EXPECT_EQ(score->GetComponent<engine::ui::Text>()->text(), "+2,600");
    EXPECT_EQ(score->GetComponent<PoinTextController>()->scaleLimit, 1.3f);
    EXPECT_EQ(score->transform().localScale(), pool->coinScale);
    // The text floats for 1.2 s: at 1.19 s it is still on the canvas, at about 1.21 s it is in the
    // holder with its resting scale, ready for reuse.
    Seconds(1.19);
    EXPECT_EQ(score->parent(), canvas);
    Seconds(0.02);
    EXPECT_EQ(score->parent(), holder);
    EXPECT_FALSE(score->activeSelf());
    EXPECT_EQ(score->transform().localScale(), PoinTextController::kRestScale);
}

TEST_F(Pool, TwoWinsOnOneSpotFloatApart) {
    pool->INIT_COIN({2, 1, 0}, 300, "100");
    pool->INIT_COIN({2, 1, 0}, 500, "100");
    ASSERT_EQ(canvas->childCount(), 2u);
    const Vec3 a = canvas->child(0)->transform().position(), b = canvas->child(1)->transform().position();
    EXPECT_EQ(a, Vec3(2, 1, 0));
    // The second text must be at least one row height away from the first, up or down; the small
    // allowance covers float rounding.
    EXPECT_GE(std::abs(b.y - a.y), ScoreSpots::kRowHeight - 1e-4f);
}

TEST_F(Pool, ScoreTextsOverTheirCapAreDestroyed) {
    std::vector<engine::Ref<GameObject>> scores;
    for (int i = 0; i < 12; ++i) {
        pool->INIT_COIN({0, 0, 0}, 100, "100");
        // A new text is the canvas's last child, so this stores the one just made. The twelfth is
        // returned last, finds 11 waiting against a cap of 10 and is destroyed.
        scores.push_back(canvas->child(canvas->childCount() - 1));
    }
    Seconds(1.25);
    EXPECT_EQ(Holder("PointText")->childCount(), 11u);
    EXPECT_FALSE(scores.back());
}

TEST_F(Pool, TheJackpotTextSitsAtTheCentreOfTheCoinCanvas) {
    // The canvas is moved and doubled in size so that an inherited offset or scale would show: the
    // text must have a local scale of one and a world position of zero.
    canvas->transform().SetPosition({5, 5, 0});
    canvas->transform().SetLocalScale({2, 2, 1});
    GameObject* text = pool->SpawnCoinJackpot();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->parent(), canvas);
    EXPECT_EQ(text->transform().localScale(), Vec3::One());
    EXPECT_EQ(text->transform().position(), Vec3(0, 0, 0));
    EXPECT_TRUE(text->activeInHierarchy());
}

TEST_F(Pool, OtherObjectsComeFromTheirFolder) {
    GameObject* coin = pool->SpawnObject({1, 2, 0}, "RotatingCoin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->name(), "RotatingCoin");
    EXPECT_EQ(coin->transform().position(), Vec3(1, 2, 0));
    // A name without a template gives null instead of an empty object.
    EXPECT_EQ(pool->SpawnObject({0, 0, 0}, "Missing"), nullptr);
}

}  // namespace
