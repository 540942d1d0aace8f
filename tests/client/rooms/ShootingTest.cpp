#include "tests/client/rooms/RoomFixture.h"

#include "client/shooting/ShootGunAtClosestFish.h"
#include "client/shooting/ShootGunAtPointerPosition.h"
#include "client/shooting/ShotRequest.h"
#include "engine/render/Camera.h"

namespace finshot::test {
namespace {

class ShootingTest : public RoomFixture {
protected:
    ShootingTest() {
        auto* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::render::Camera>();
    }
    // A fish at the given angle and distance 2 from the local gun.
    void FishAt(const std::string& id, float degrees) {
        const engine::Vec3 gun = scene->CurrentUserGun()->transform().position();
        const engine::Vec2 d = engine::Vec2{2, 0}.Rotated(degrees);
        FishMovement* f = AddOne(id, "cua", "0_0");
        f->transform().SetPosition({gun.x + d.x, gun.y + d.y, 0});
    }
};

TEST_F(ShootingTest, RoomsOfferTheirBulletsInOrder) {
    EXPECT_EQ(ShootingScene::RoomBulletTypes.at(ShootingSceneType::COIN),
              (std::vector<std::string>{"bullet100", "bullet200", "bullet500", "bullet800"}));
    EXPECT_EQ(ShootingScene::RoomBulletTypes.at(ShootingSceneType::GEM).front(), "bullet1000");
    EXPECT_EQ(ShootingScene::RoomBulletTypes.at(ShootingSceneType::GEM).back(), "bullet10000");
    EXPECT_EQ(ShootingScene::RoomBulletValues.at(ShootingSceneType::GEM).size(), 6u);
}

TEST_F(ShootingTest, BottomAndTopGunsPickTheirTargets) {
    Players({Seat("alice", 3, 5000)});
    FishAt("a", 170);
    FishAt("b", 20);
    FishAt("c", -30);
    EXPECT_EQ(ShootGunAtClosestFish::ChooseTarget("null_key"), "b");
    EXPECT_EQ(ShootGunAtClosestFish::ChooseTarget("a"), "a");  // sticky while on the gun's side
    EXPECT_EQ(ShootGunAtClosestFish::ChooseTarget("c"), "b");  // never a candidate
    scene->CurrentUserGun()->ScreenEdge = GunScreenEdge::TOP;
    scene->Fishes.Clear();
    FishAt("d", -170);
    FishAt("e", -20);
    FishAt("f", 30);
    EXPECT_EQ(ShootGunAtClosestFish::ChooseTarget("null_key"), "d");
}

TEST_F(ShootingTest, AutomaticFireSticksToItsTargetAndRetargetsWhenItCrosses) {
    Players({Seat("alice", 3, 5000)});
    FishAt("a", 60);
    FishAt("b", 30);
    auto* autoFire = engine::GameObject::Create("auto")->AddComponent<ShootGunAtClosestFish>();
    Frame();
    EXPECT_EQ(autoFire->currentTargetID(), "b");
    auto shots = Sent("user_shoot");
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_NEAR(shots[0]["angle"].get<float>(), 30, 1e-3);
    EXPECT_EQ(shots[0]["bullettype"], "bullet100");
    scene->Fish("b")->transform().SetPosition(scene->CurrentUserGun()->transform().position() + engine::Vec3{0, -1, 0});
    Seconds(0.27);
    EXPECT_EQ(autoFire->currentTargetID(), "a");
    autoFire->gameObject().SetActive(false);
    EXPECT_EQ(autoFire->currentTargetID(), "null_key");
}

TEST_F(ShootingTest, TooFewGemsShowsTheShopDialogAndSendsNothing) {
    Players({Seat("alice", 3, 150, 1)});
    std::vector<std::string> shown;
    MessageBox::onShown.Add([&](const std::string&, const std::string& text) { shown.push_back(text); });
    FishAt("a", 30);
    engine::GameObject::Create("auto")->AddComponent<ShootGunAtClosestFish>();
    Seconds(1);
    EXPECT_TRUE(Sent("user_shoot").empty());
    ASSERT_EQ(shown.size(), 1u);  // the routine ended with the first refusal
    EXPECT_EQ(shown[0], ShotRequest::NoGemsText());
    MessageBox::onShown.Clear();
}

TEST_F(ShootingTest, PointerFireShootsAtOnceThenOncePerQuarterSecond) {
    Players({Seat("alice", 3, 5000)});
    Frame();
    auto* pointer = engine::GameObject::Create("field")->AddComponent<ShootGunAtPointerPosition>();
    auto* cam = engine::render::Camera::Main();
    const engine::Vec3 gun = cam->WorldToScreenPoint(scene->CurrentUserGun()->transform().position());
    engine::input::PointerEventData e;
    e.position = {gun.x + 100, gun.y + 100};
    pointer->OnPointerDown(e);
    ASSERT_EQ(Sent("user_shoot").size(), 1u);
    EXPECT_NEAR(Sent("user_shoot")[0]["angle"].get<float>(), 45, 1e-3);
    e.position = {gun.x, gun.y - 50};  // below the gun: fires downwards
    pointer->OnDrag(e);
    // With frames that add up to the interval exactly, the cooldown reads 0 (not below) when
    // the wait ends, so the next shot comes one cycle later: never more than one per 0.25 s.
    Seconds(0.5);
    const auto shots = Sent("user_shoot");
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_NEAR(shots[1]["angle"].get<float>(), -90, 1e-3);
    pointer->OnPointerUp(e);
    Seconds(1);
    EXPECT_EQ(Sent("user_shoot").size(), 2u);
    EXPECT_LT(scene->SecondsTillNextShot, 0);  // keeps falling while nobody shoots
}

}  // namespace
}  // namespace finshot::test
