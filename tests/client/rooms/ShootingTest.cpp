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
        AddOne(id, "cua", "0_0");
        Hold(id, degrees);
    }
    // Puts the fish back where FishAt put it (its path moves it on).
    void Hold(const std::string& id, float degrees) {
        const engine::Vec3 gun = scene->CurrentUserGun()->transform().position();
        const engine::Vec2 d = engine::Vec2{2, 0}.Rotated(degrees);
        scene->Fish(id)->transform().SetPosition({gun.x + d.x, gun.y + d.y, 0});
    }
    // Steps seconds at 60 frames a second with the fish held in place.
    void HoldFor(double seconds, const std::string& id, float degrees) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60 + 0.5); ++frame) {
            Hold(id, degrees);
            app.Step(1.0 / 60);
        }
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
    // A wait of exactly the interval ends on the frame the cooldown runs out: that frame fires.
    Seconds(0.5);
    const auto shots = Sent("user_shoot");
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_NEAR(shots[1]["angle"].get<float>(), -90, 1e-3);
    pointer->OnPointerUp(e);
    Seconds(1);
    EXPECT_EQ(Sent("user_shoot").size(), 3u);
    EXPECT_LT(scene->SecondsTillNextShot, 0);  // keeps falling while nobody shoots
}

// Four shots a second, whichever way the player fires, at the frame rate a screen runs at:
// one at once, then one every 0.25 s, so 40 in the ten seconds before the 41st.
TEST_F(ShootingTest, TenSecondsOfAutomaticFireAreFortyShots) {
    Players({Seat("alice", 3, 1000000)});
    FishAt("a", 45);
    engine::GameObject::Create("auto")->AddComponent<ShootGunAtClosestFish>();
    HoldFor(10 - 1.0 / 60, "a", 45);
    EXPECT_EQ(Sent("user_shoot").size(), 40u);
}

TEST_F(ShootingTest, TenSecondsOfHeldPointerAreFortyShots) {
    Players({Seat("alice", 3, 1000000)});
    engine::input::PointerEventData e;
    e.position = {900, 500};
    engine::GameObject::Create("field")->AddComponent<ShootGunAtPointerPosition>()->OnPointerDown(e);
    for (int frame = 0; frame < 599; ++frame) app.Step(1.0 / 60);
    EXPECT_EQ(Sent("user_shoot").size(), 40u);
}

TEST_F(ShootingTest, FireHoldsWhileAMessageBoxIsOpen) {
    Players({Seat("alice", 3, 1000000)});
    FishAt("a", 45);
    engine::GameObject::Create("auto")->AddComponent<ShootGunAtClosestFish>();
    HoldFor(0.5, "a", 45);
    const std::size_t before = Sent("user_shoot").size();
    ASSERT_GT(before, 0u);
    messageBox->Show("Quit", "Do you want to quit?", MessageBoxType::OK_CANCEL, [](MessageBoxCallBack) {});
    HoldFor(2, "a", 45);
    EXPECT_EQ(Sent("user_shoot").size(), before);
    messageBox->Close();
    HoldFor(1, "a", 45);
    EXPECT_GT(Sent("user_shoot").size(), before);
}

// Switched on before the seat list arrives, automatic fire waits for the seat.
TEST_F(ShootingTest, AutomaticFireWaitsForTheSeat) {
    std::vector<std::string> shown;
    MessageBox::onShown.Add([&](const std::string&, const std::string& text) { shown.push_back(text); });
    engine::GameObject::Create("auto")->AddComponent<ShootGunAtClosestFish>();
    Seconds(1);
    EXPECT_TRUE(Sent("user_shoot").empty());
    Players({Seat("alice", 3, 5000)});
    FishAt("a", 45);
    Seconds(1);
    EXPECT_FALSE(Sent("user_shoot").empty());
    EXPECT_TRUE(shown.empty());
    MessageBox::onShown.Clear();
}

}  // namespace
}  // namespace finshot::test
