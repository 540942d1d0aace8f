// Fish and bullets as the room drives them: placement, snapshot replay, the lag catch-up
// under real fixed ticks, the hit test between components, skins, and the 2,000-step
// agreement with the server's stepping of the same rule.
#include "tests/client/world/WorldFixture.h"

#include "client/net/SFSManager.h"
#include "client/world/BulletMovement.h"
#include "client/world/FishMovement.h"
#include "client/world/IFishScene.h"
#include "client/world/SaveLoadData.h"
#include "engine/anim/SkeletonData.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "model/motion/BulletMotion.h"
#include "model/motion/FishMotion.h"

#include <cmath>

namespace finshot::test {
namespace {

// Stands in for the room controller: one FishMove per fixed tick for every fish it holds.
class Stepper : public engine::Component {
public:
    // Plain pointers that own nothing. A test puts a fish or bullet here only after placing it,
    // and a fish taken off the list stops getting room steps.
    std::vector<FishMovement*> fish;
    std::vector<BulletMovement*> bullets;
    void FixedUpdate() override {
        for (auto* b : bullets) b->BulletMove();
        for (auto* f : fish) f->FishMove();
    }
};

// Records what fish report to the scene, so tests can compare the ids in order. It registers
// itself on Awake, so it has to be created before the fish that should find it.
class Scene : public engine::Component, public IFishScene {
public:
    void Awake() override { IFishScene::Instance.Set(this, gameObject()); }
    engine::Color NormalFishColor() const override { return {0.5f, 0.5f, 0.5f, 1}; }
    void RaiseFishDie(const std::string& id) override { died.push_back(id); }
    void RaisePickTargetModeEnd(const std::string& id) override { picked.push_back(id); }
    std::string OwnBulletType() const override { return "bullet100"; }
    int CurrentBulletValue() const override { return 100; }
    std::vector<std::string> died, picked;
};

// Loads a small catalogue first, because placing a fish or bullet looks up its type, and a fish's
// path, by name. The room object with the Stepper comes last and starts empty, so nothing moves by
// room steps until a test lists it.
class FishMovementTest : public WorldFixture {
protected:
    FishMovementTest() {
        // The multiplier is static and outlives the test, so it is reset here and again in the
        // destructor. A value left at 0.5 would halve the steps of fish in later tests.
        FishMovement::SpeedMultiplier = 1.0f;
        store = engine::GameObject::Create("SaveLoadData")->AddComponent<SaveLoadData>();
        store->Fish(R"({"list":[{"type":"cua","speed":0.04,"mutiplie":15,"radius":0.5,"name":"Crab"},
                               {"type":"rua","speed":0.04,"mutiplie":10,"radius":0.5,"name":"Turtle"}]})");
        store->Bullet(R"({"list":[{"id":"bullet100","cost":100,"speed":0.3}]})");
        // Each Frame entry reads "step_heading": "1_90" makes 90 the pending heading at step 1,
        // and the fish then turns toward it one degree a step. "straight" has no entries, so its
        // fish runs along x and its distance is simply the sum of its steps.
        store->Path(R"({"paths":[
            {"id":"wavy","initPosition":"0_0","initAngel":"-12","Frame":[{"0":"55_30"},{"1":"233_-1"},{"2":"400.9_200"},{"3":"900_-90"},{"4":"1500_45"}]},
            {"id":"straight","initPosition":"0_0","initAngel":"0","Frame":[]},
            {"id":"turn","initPosition":"0_0","initAngel":"0","Frame":[{"0":"1_90"}]}]})");
        stepper = engine::GameObject::Create("room")->AddComponent<Stepper>();
    }
    ~FishMovementTest() override { FishMovement::SpeedMultiplier = 1.0f; }

    // The order of the children matters: the tests read child 1, the death object, to see whether
    // FishDie has shown it. The name can matter too, as the skin test shows with "rua".
    FishMovement* NewFish(const std::string& name = "cua") {
        auto* go = engine::GameObject::Create(name);
        engine::GameObject::Create("body", go);
        engine::GameObject::Create("death", go);
        return go->AddComponent<FishMovement>();
    }
    // The type, angle and muzzle position are filled in before Init, which works from them
    // together with the lag in milliseconds and the shooter's seat. Init returns false for a type
    // the catalogue lacks.
    BulletMovement* NewBullet(float x, float y, float angle, int seat, int lag = 0) {
        auto* b = engine::GameObject::Create("bullet100")->AddComponent<BulletMovement>();
        b->type = "bullet100";
        b->currentAngle = angle;
        b->posX = x;
        b->posY = y;
        EXPECT_TRUE(b->Init(lag, seat));
        return b;
    }
    // Call this before placing the fish: the first catch-up step is made during placement. One
    // step stands for 20 ms, so 45 ms is worth 2.25 steps.
    void SetLag(int ms) {
        auto* kept = engine::GameObject::Create("SFS");
        kept->AddComponent<SFSManager>()->clientServerLag = ms;
    }
    // Runs frames until the app has made `ticks` more fixed ticks.
    void Ticks(std::uint64_t ticks) {
        // A frame of 1/64 s is shorter than a 20 ms tick, so a frame makes one tick at most and
        // the loop stops exactly on the target. The tests that compare step counts rely on that.
        const auto target = app.time().tickCount + ticks;
        while (app.time().tickCount < target) Frame();
    }
    // The frame is the number of steps already made, which All_Bird replays from the spawn point.
    // The id is fixed, so a test that wants a second fish has to change it.
    static model::AllFish Snapshot(const std::string& path, int frame, float bonus = 0.0f) {
        model::AllFish f;
        f.id = "f1";
        f.type = "cua";
        f.path = path;
        f.frame = frame;
        f.init = "-11.5_1.61";
        f.posX = -11.5f;
        f.posY = 1.61f;
        f.speed = 0.05f;
        f.speedbonus = bonus;
        return f;
    }

    SaveLoadData* store = nullptr;
    Stepper* stepper = nullptr;
};

// Three ways to reach step 2000 are compared: the bare rule in one go, a fish moved tick by tick
// from step 0, and one that replays 1,200 steps and then ticks 800 times. The results can be equal
// to the last bit only if each runs the same float operations in the same order. No lag is set,
// since catch-up steps would push the fish ahead.
TEST_F(FishMovementTest, ClientAndServerLandOnTheSamePlaceAfter2000Steps) {
    // The server's side: the same rule over its own copy of the path.
    model::FishMotion server;
    const FishPath& path = *store->FindPath("wavy");
    model::PlaceFish(server, path, -11.5f, 1.61f, 0.05f, 0.02f);
    model::ReplayFish(server, path, 2000);

    // Spawned with the snapshot at step 0, then moved by 2,000 engine ticks.
    FishMovement* live = NewFish();
    ASSERT_TRUE(live->All_Bird(Snapshot("wavy", 0, 0.02f)));
    stepper->fish.push_back(live);
    Ticks(2000);
    // Joined late: the snapshot says 1,200 steps were made; 800 ticks follow.
    FishMovement* joined = NewFish();
    model::AllFish snap = Snapshot("wavy", 1200, 0.02f);
    snap.id = "f2";
    ASSERT_TRUE(joined->All_Bird(snap));
    // Replacing the list, rather than adding to it, freezes the first fish at step 2000. Otherwise
    // the next 800 ticks would carry it to 2800.
    stepper->fish = {joined};
    Ticks(800);

    for (FishMovement* f : {live, joined}) {
        const engine::Vec3 p = f->transform().localPosition();
        EXPECT_EQ(p.x, server.posX);  // bit for bit, not near
        EXPECT_EQ(p.y, server.posY);
        EXPECT_EQ(f->currentAngle(), server.currentAngle);
        // Replayed steps count toward the fish's life as ticked ones do: 1,200 + 800 for the late
        // joiner.
        EXPECT_EQ(f->frameLife(), 2000);
        EXPECT_EQ(f->directorIndex(), server.directorIndex);
        EXPECT_EQ(f->transform().localRotation(), static_cast<float>(server.currentAngle));
    }
    EXPECT_EQ(server.directorIndex, 5);  // every turn point was taken on the way
}

// A burst of speed mid-life cannot be replayed from the start; the snapshot's "now" places
// the fish where the server has it, and it stays with the server from there.
TEST_F(FishMovementTest, AJoinerAfterABurstTakesTheServersMotion) {
    model::FishMotion server;
    const FishPath& path = *store->FindPath("wavy");
    model::PlaceFish(server, path, -11.5f, 1.61f, 0.05f, 0.0f);
    model::ReplayFish(server, path, 1000);
    // The bonus arrives at step 1000. A snapshot holds the step count and the current bonus but
    // not when the bonus began, so replaying 1,010 steps from the spawn point would apply it from
    // the start.
    server.bonus = 0.02f;
    model::ReplayFish(server, path, 10);

    model::AllFish snap = Snapshot("wavy", server.frameLife, server.bonus);
    // The pending heading and the turn index go along with the position. The heading moves only a
    // degree a step, so without the pending one a turn still under way would be lost, and without
    // the index the next turn point would be unknown.
    snap.now = model::FishNow{server.posX, server.posY, server.currentAngle, server.nextAngle, server.directorIndex};
    FishMovement* joined = NewFish();
    ASSERT_TRUE(joined->All_Bird(snap));
    stepper->fish = {joined};
    // From step 1010 this runs to 1810 and so passes the turn point at step 1500, which checks
    // that the index handed over leads to the right next turn.
    Ticks(800);
    model::ReplayFish(server, path, 800);
    const engine::Vec3 p = joined->transform().localPosition();
    EXPECT_EQ(p.x, server.posX);
    EXPECT_EQ(p.y, server.posY);
    EXPECT_EQ(joined->frameLife(), server.frameLife);
    EXPECT_EQ(joined->directorIndex(), server.directorIndex);
}

// The first life leaves traces in many fields: 30 replayed steps, a turned heading, a bonus and a
// visible death child. The second placement on the same object must clear them, or a pooled fish
// would start with the last one's state.
TEST_F(FishMovementTest, PlacementTakesCatalogueValuesAndResetsThePreviousLife) {
    FishMovement* f = NewFish();
    ASSERT_TRUE(f->All_Bird(Snapshot("turn", 30, 0.01f)));
    f->FishDie();
    EXPECT_TRUE(f->gameObject().child(1)->activeSelf());
    // A second life from the pool: everything but the server colour starts again.
    ASSERT_TRUE(f->Add_Bird("f9", "cua", "none", "straight", "2_-3", 0.5f, 0.07f));
    EXPECT_EQ(f->id, "f9");
    EXPECT_EQ(f->frameLife(), 0);
    EXPECT_EQ(f->directorIndex(), 0);
    EXPECT_EQ(f->currentAngle(), 0);
    EXPECT_EQ(f->bonus(), 0.0f);  // the command's speed bonus is not taken
    // The speed comes from the spawn command, not from the catalogue, which says 0.04 for this
    // type. The multiplier and hit radius below do come from the catalogue.
    EXPECT_EQ(f->speed(), 0.07f);
    EXPECT_EQ(f->mutiplie, 15);
    EXPECT_EQ(f->hitRadious, 0.5f);
    EXPECT_FALSE(f->gameObject().child(1)->activeSelf());
    EXPECT_EQ(f->transform().localPosition(), (engine::Vec3{2.0f, -3.0f, 0.0f}));
    EXPECT_EQ(f->transform().localScale(), engine::Vec3::One());
}

// Both lookups have to succeed before the fish takes on anything: the id is still empty after
// three refused placements, by either entry point. Callers have to check the result.
TEST_F(FishMovementTest, MissingPathOrTypeFailsThePlacement) {
    FishMovement* f = NewFish();
    EXPECT_FALSE(f->Add_Bird("a", "cua", "none", "nowhere", "0_0", 0, 0.05f));
    EXPECT_FALSE(f->Add_Bird("a", "shark", "none", "straight", "0_0", 0, 0.05f));
    model::AllFish snap = Snapshot("nowhere", 5);
    EXPECT_FALSE(f->All_Bird(snap));
    EXPECT_TRUE(f->id.empty());
}

// At speed 0.1 the 2.25 steps are made as 0.1 during placement, 0.1 on the first tick and 0.025 on
// the second, which gives 0.225. The fish is not on the stepper's list yet, so the movement seen
// here is catch-up alone.
TEST_F(FishMovementTest, LagCatchUpRunsWholeStepsOnTicksThenTheFraction) {
    SetLag(45);  // two whole steps and 5/20 of one
    FishMovement* f = NewFish();
    ASSERT_TRUE(f->Add_Bird("f1", "cua", "none", "straight", "0_0", 0, 0.1f));
    // The first catch-up step is made at once.
    EXPECT_FLOAT_EQ(f->transform().localPosition().x, 0.1f);
    Ticks(1);
    EXPECT_FLOAT_EQ(f->transform().localPosition().x, 0.2f);
    Ticks(1);
    EXPECT_FLOAT_EQ(f->transform().localPosition().x, 0.225f);
    // Holds the displacement of the latest catch-up step, here the quarter step of 0.025, and not
    // the total.
    EXPECT_FLOAT_EQ(f->directionLag.x, 0.025f);
    Ticks(5);
    EXPECT_FLOAT_EQ(f->transform().localPosition().x, 0.225f);  // done: nothing more
    // With the room ticking meanwhile, the fish ends 2.25 steps ahead of its step count.
    FishMovement* g = NewFish();
    ASSERT_TRUE(g->Add_Bird("f2", "cua", "none", "straight", "0_0", 0, 0.1f));
    stepper->fish = {g};
    Ticks(10);
    // Ten room steps and 2.25 catch-up steps give 1.225. The tolerance absorbs rounding from
    // adding the steps in a different order.
    EXPECT_NEAR(g->transform().localPosition().x, 0.1f * (10 + 2.25f), 1e-5f);
    // Catch-up steps move the fish without adding to its step count, so its turn points still come
    // at the server's step numbers.
    EXPECT_EQ(g->frameLife(), 10);
}

// A lag of 60 ms is three whole steps. The replay turns the fish to 1 degree, placement makes it
// 2, and the next two ticks bring it to 4; the third tick finds nothing left to do. The heading of
// 90 is approached, not jumped to.
TEST_F(FishMovementTest, CatchUpTurnsTowardThePendingHeading) {
    SetLag(60);
    FishMovement* f = NewFish();
    ASSERT_TRUE(f->All_Bird(Snapshot("turn", 1)));  // the replayed step picked heading 90
    EXPECT_EQ(f->currentAngle(), 2);                // one turn in the replay, one catch-up at once
    Ticks(3);
    EXPECT_EQ(f->currentAngle(), 4);
    EXPECT_EQ(f->frameLife(), 1);
}

TEST_F(FishMovementTest, SpeedMultiplierAndBonusShapeTheStep) {
    FishMovement* f = NewFish();
    ASSERT_TRUE(f->Add_Bird("f1", "cua", "none", "straight", "0_0", 0, 0.1f));
    f->ChangeSpeed(0.01f);
    FishMovement::SpeedMultiplier = 0.5f;
    f->FishMove();
    // The bonus is added before the multiplier is applied: (0.1 + 0.01) * 0.5 = 0.055.
    EXPECT_FLOAT_EQ(f->transform().localPosition().x, 0.055f);
    // With the step above this makes ten, after which the bonus must be exactly zero and not
    // merely small.
    for (int i = 0; i < 9; ++i) f->FishMove();
    EXPECT_EQ(f->bonus(), 0.0f);
}

TEST_F(FishMovementTest, BulletsStartAtTheMuzzleShiftedByTheDelay) {
    BulletMovement* now = NewBullet(1.0f, -3.5f, 90.0f, 3, 0);
    EXPECT_EQ(now->transform().position(), (engine::Vec3{1.0f, -3.5f, 0.0f}));
    EXPECT_EQ(now->speed, 0.3f);
    EXPECT_EQ(now->cost, 100);
    EXPECT_EQ(now->transform().localRotation(), 90.0f);
    BulletMovement* late = NewBullet(1.0f, -3.5f, 0.0f, 3, 50);
    // A delay of 50 ms is 2.5 steps of 20 ms, and at 0.3 a step the bullet starts 0.75 further
    // along its heading. Heading 0 puts the whole shift on x.
    EXPECT_FLOAT_EQ(late->transform().position().x, 1.0f + 0.75f);
    EXPECT_FLOAT_EQ(late->directionLag.x, 0.75f);

    // The component flies exactly as the shared rule does.
    model::BulletMotion ref;
    // The same muzzle, angle, speed and seat as the first bullet, with no delay. The 31 ticks and
    // 31 direct steps then have to agree exactly.
    model::PlaceBullet(ref, 1.0f, -3.5f, 90.0f, 0.3f, 0, 3);
    stepper->bullets = {now};
    Ticks(31);
    for (int i = 0; i < 31; ++i) model::StepBullet(ref);
    EXPECT_EQ(now->transform().position().y, ref.posY);
    EXPECT_EQ(now->transform().position().x, ref.posX);

    auto* unknown = engine::GameObject::Create("b")->AddComponent<BulletMovement>();
    unknown->type = "bullet999";
    EXPECT_FALSE(unknown->Init(0, 1));
}

// The fish stands still with a radius of 0.5, used as half the side of a box. A bullet 0.5 away in
// x is on the edge and misses. One 0.49 away on both axes hits, though it is about 0.69 from the
// centre, so a circle test would give another answer. The first case is dead centre and still
// misses, because of the seat.
TEST_F(FishMovementTest, HitTestUsesTheBoxAndTheShootersSeat) {
    FishMovement* f = NewFish();
    ASSERT_TRUE(f->Add_Bird("f1", "cua", "none", "straight", "-3_4", 0, 0.0f));
    EXPECT_FALSE(f->CheckHit(*NewBullet(-3.0f, 4.0f, 0, 1)));  // over seat 1's gun
    EXPECT_TRUE(f->CheckHit(*NewBullet(-3.0f, 4.0f, 0, 2)));
    EXPECT_FALSE(f->CheckHit(*NewBullet(-2.5f, 4.0f, 0, 2)));  // on the box edge
    EXPECT_TRUE(f->CheckHit(*NewBullet(-2.51f, 4.49f, 0, 2)));
}

TEST_F(FishMovementTest, SkinsByServerColourOrByName) {
    auto data = std::make_shared<engine::anim::SkeletonData>("fish");
    for (const char* s : {"1", "2", "red", "a", "b"}) data->AddSkin(s);
    // The skeleton has to be in place before Add_Bird, because the skin is put on during
    // placement.
    auto wear = [&](FishMovement* f) {
        auto* ske = f->gameObject().AddComponent<engine::anim::SkeletonAnimation>();
        ske->SetSkeletonData(data);
        f->ske = ske;
        return ske;
    };
    FishMovement* coloured = NewFish();
    auto* skeC = wear(coloured);
    ASSERT_TRUE(coloured->Add_Bird("f1", "cua", "red", "straight", "0_0", 0, 0.05f));
    EXPECT_EQ(skeC->skeleton().skinName(), "red");

    FishMovement* turtle = NewFish("rua");
    auto* skeT = wear(turtle);
    ASSERT_TRUE(turtle->Add_Bird("f2", "rua", "none", "straight", "0_0", 0, 0.05f));
    // Either skin passes, since the test does not control which one is picked.
    EXPECT_TRUE(skeT->skeleton().skinName() == "1" || skeT->skeleton().skinName() == "2");

    FishMovement* many = NewFish();
    auto* skeM = wear(many);
    many->skinNames = {"a", "b"};
    ASSERT_TRUE(many->Add_Bird("f3", "cua", "none", "straight", "0_0", 0, 0.05f));
    EXPECT_TRUE(skeM->skeleton().skinName() == "a" || skeM->skeleton().skinName() == "b");
}

// The order of creation is part of the test: scene first, then skeleton, then fish. The fish finds
// its own skeleton and is tinted with the scene's colour as soon as it is added.
TEST_F(FishMovementTest, SceneHooksTintReportLeavingOnceAndSendTargets) {
    auto* scene = engine::GameObject::Create("scene")->AddComponent<Scene>();
    auto data = std::make_shared<engine::anim::SkeletonData>("fish");
    auto* go = engine::GameObject::Create("cua");
    auto* ske = go->AddComponent<engine::anim::SkeletonAnimation>();
    ske->SetSkeletonData(data);
    auto* f = go->AddComponent<FishMovement>();
    EXPECT_EQ(ske->skeleton().color, (engine::Color{0.5f, 0.5f, 0.5f, 1}));
    f->id = "f7";
    f->SendTarget();
    EXPECT_EQ(scene->picked, std::vector<std::string>{"f7"});
    // Switching the object off ends one life and switching it on starts another, which the Destroy
    // below ends. That makes two reports of the same id, with none doubled.
    go->SetActive(false);
    go->SetActive(true);
    engine::Destroy(go);
    Frame();
    EXPECT_EQ(scene->died, (std::vector<std::string>{"f7", "f7"}));  // one per life
}

TEST_F(FishMovementTest, HitAnimFlashesRedForOneTwentiethOfASecond) {
    auto data = std::make_shared<engine::anim::SkeletonData>("fish");
    FishMovement* f = NewFish();
    auto* ske = f->gameObject().AddComponent<engine::anim::SkeletonAnimation>();
    ske->SetSkeletonData(data);
    f->ske = ske;
    // The routine runs up to its first wait inside this call, so the red shows before a frame has
    // passed. The fourth frame, at 4/64 = 0.0625 s, is the first past the 0.05 s.
    f->StartRoutine(f->HitAnim());
    EXPECT_EQ(ske->skeleton().color, (engine::Color{1, 0, 0, 1}));
    Frames(3);  // 3/64 s < 0.05 s
    EXPECT_EQ(ske->skeleton().color, (engine::Color{1, 0, 0, 1}));
    Frames(1);
    EXPECT_EQ(ske->skeleton().color, engine::Color::White());
}

}  // namespace
}  // namespace finshot::test
