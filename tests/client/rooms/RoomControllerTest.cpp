/*
 * Feeds a coin room the messages a server would send and checks the fish, bullets, balances and
 * panels that result. Tests seat players first, because shots and kills by names without a seat
 * are ignored. They then add fish, pass in shots or kills, and move time on with Frame(),
 * FixedUpdate() or Seconds(). A bullet that strikes only ends in a net; a fish leaves the table
 * through FishRemove(). Used objects go back under their pool holders, so child counts there show
 * what was returned.
 */
#include "tests/client/rooms/RoomFixture.h"

#include "client/core/Global.h"
#include "engine/anim/LightningBolt.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace finshot::test {
namespace {

class CoinRoomTest : public RoomFixture {};

TEST_F(CoinRoomTest, AsksForFishThenPlayersOnStart) {
    Frame();
    const auto names = SentNames();
    const auto fish = std::find(names.begin(), names.end(), "get_all_fish");
    const auto users = std::find(names.begin(), names.end(), "get_all_user_room_gold");
    ASSERT_NE(fish, names.end());
    ASSERT_NE(users, names.end());
    // Both iterators point into the same list, so the comparison is one of sending order.
    EXPECT_LT(fish, users);
    EXPECT_EQ(Sent("get_all_user_room_gold").front()["username"], "alice");
}

TEST_F(CoinRoomTest, SnapshotSkipsUnknownKindsAndASecondOneReplacesEveryFish) {
    Frame();
    platform::typed::Object snap;
    // Only "a" can be built: "b" has an unknown kind and "c" an unknown path. One bad entry must
    // not cost the others.
    snap.PutUtfString("fishs", R"({"fishs":[
        {"id":"a","type":"cua","path":"still","frame":10,"init":"1_1","speed":0.01,"speedbonus":0},
        {"id":"b","type":"nosuchfish","path":"still","frame":0,"init":"0_0","speed":0.01,"speedbonus":0},
        {"id":"c","type":"cua","path":"nosuchpath","frame":0,"init":"0_0","speed":0.01,"speedbonus":0}]})");
    room->LoadFishInRoom(snap);
    ASSERT_EQ(scene->Fishes.Count(), 1u);
    FishMovement* a = scene->Fish("a");
    ASSERT_NE(a, nullptr);
    // Start x of 1 plus frame 10 × speed 0.01 gives 1.1.
    EXPECT_NEAR(a->transform().position().x, 1.1f, 1e-4);  // ten steps already made
    EXPECT_EQ(pool->fishContainer->childCount(), 1u);        // nothing left behind by the skipped ones

    platform::typed::Object again;
    again.PutUtfString("fishs", R"({"fishs":[{"id":"d","type":"canho","path":"still","frame":0,"init":"2_2","speed":0.01,"speedbonus":0}]})");
    room->LoadFishInRoom(again);
    EXPECT_EQ(scene->Fishes.Keys(), std::vector<std::string>{"d"});
    // The old fish is switched off rather than destroyed, which is why the pointer may still be
    // read.
    EXPECT_FALSE(a->gameObject().activeSelf());
}

TEST_F(CoinRoomTest, AddFishSkipsEntriesWithoutAStartPoint) {
    platform::typed::Object o;
    // Ids and start points are matched by position. Dropping f2 must not shift the list, or f3
    // would get the wrong point.
    o.PutUtfString("type", "cua").PutUtfString("color", "none").PutUtfString("path", "still").PutFloat("speedbonus", 0)
        .PutFloat("speed", 0.02f).PutUtfStringArray("id", {"f1", "f2", "f3"}).PutUtfStringArray("init", {"1_1", "", "3_-2"});
    room->AddFishSingle(o);
    EXPECT_EQ(scene->Fishes.Keys(), (std::vector<std::string>{"f1", "f3"}));
    // This start point is valid, so it is the speed of 0 that keeps f4 out.
    o.PutFloat("speed", 0).PutUtfStringArray("id", {"f4"}).PutUtfStringArray("init", {"0_0"});
    room->AddFishSingle(o);
    EXPECT_FALSE(scene->Fishes.ContainsKey("f4"));
}

TEST_F(CoinRoomTest, BulletsStartAheadByTheLagAndStrikeOnlyDrawsANet) {
    Frame();
    Players({Seat("alice", 3, 5000), Seat("bob", 1, 800)});
    AddOne("fish", "cua", "0_3");
    room->AddBullet(Shot("mallory", 90, 10, "0_0", "x"), 30);  // not seated
    EXPECT_TRUE(room->bullets.empty());
    room->AddBullet(Shot("alice", 90, 4900, "0_0", "b1"), 30);
    ASSERT_TRUE(room->bullets.contains("b1"));
    BulletMovement* b = room->bullets.at("b1");
    // A step lasts 20 ms and moves a bullet 0.3, so the bullet starts at y 0.45.
    EXPECT_NEAR(b->Position().y, 0.3f * 1.5f, 1e-5);  // 30 ms = 1.5 steps
    // The shot carries the shooter's new balance, which replaces the 5000 instead of being
    // subtracted from it. Alice is the local player, so the session's balance follows.
    EXPECT_EQ(scene->User("alice")->Coin->Value(), 4900);
    EXPECT_EQ(Session::Gem->Value(), 4900);

    // The limit of 20 steps turns a bullet that never strikes into a failed check instead of an
    // endless loop.
    for (int i = 0; i < 20 && room->bullets.contains("b1"); ++i) room->FixedUpdate();
    EXPECT_FALSE(room->bullets.contains("b1"));
    EXPECT_TRUE(scene->Fishes.ContainsKey("fish"));  // only the server kills
    EXPECT_EQ(pool->Holder("bulletGun1")->childCount(), 1u);
    Seconds(0.7);
    EXPECT_EQ(pool->Holder("LuoibulletGun1")->childCount(), 1u);  // the net went back after 0.6 s
    // The client does not report the strike as a death.
    EXPECT_TRUE(Sent("fish_die").empty());
}

// A seat locked on a fish (a targeted skill) strikes only that fish, as the server counts
// it: its bullets fly through any other, until the locked fish has left the table.
TEST_F(CoinRoomTest, ALockedSeatsBulletsPassOtherFishUntilTheLockedOneIsGone) {
    Frame();
    Players({Seat("alice", 3, 5000), Seat("bob", 4, 5000)});
    AddOne("near", "cua", "0_1");
    AddOne("far", "caxanh", "0_3");
    ShootingGun* gun = scene->GunOfSeat(3);
    auto* bolt = engine::GameObject::Create("bolt", &gun->gameObject())->AddComponent<engine::anim::LightningBolt>();
    // The lock takes both parts, an active bolt on the gun and a target's id. The steps below
    // remove one and then the other.
    gun->SkillLightning = bolt;
    gun->SetTarget("far");
    // Up from the middle: the box of "near" is reached on the second step, that of "far" on the ninth.
    auto flight = [&](const std::string& user, const std::string& id) {
        // No lag, so each flight starts exactly at the middle and step counts compare. At 0.3 a
        // step, the second step reaches y 0.6 and the ninth 2.7, while the fish sit at y 1 and 3.
        room->AddBullet(Shot(user, 90, 4900, "0_0", id), 0);
        int steps = 0;
        while (room->bullets.contains(id) && steps < 20) {
            room->FixedUpdate();
            ++steps;
        }
        return steps;
    };
    EXPECT_EQ(flight("alice", "a1"), 9);
    EXPECT_EQ(flight("bob", "b1"), 2);  // another seat's bullets strike as ever
    // The target stays set; switching off the bolt alone must end the lock.
    bolt->gameObject().SetActive(false);  // the skill ended
    EXPECT_EQ(flight("alice", "a2"), 2);
    // The bolt is lit again so that only the missing fish can explain the next result.
    bolt->gameObject().SetActive(true);
    room->FishRemove(Kill("bob", "far", 100));
    EXPECT_EQ(flight("alice", "a3"), 2);  // its fish is gone: the lock holds nothing back
    EXPECT_TRUE(scene->Fishes.ContainsKey("near"));
}

TEST_F(CoinRoomTest, BulletsLeavingTheFieldAreDropped) {
    Players({Seat("alice", 3, 5000)});
    room->AddBullet(Shot("alice", 0, 4900, "9.9_0", "b1"), 0);
    room->FixedUpdate();  // 9.9 -> 10.2
    EXPECT_TRUE(room->bullets.contains("b1"));
    // This step takes the bullet to 10.5. The field's edge therefore lies between 10.2, where it
    // was kept, and here.
    room->FixedUpdate();
    EXPECT_FALSE(room->bullets.contains("b1"));
}

TEST_F(CoinRoomTest, CrabKillCreditsBulletCostTimesMultiplier) {
    Frame();
    Players({Seat("alice", 3, 5000), Seat("bob", 1, 800)});
    AddOne("c1", "cua", "1_1");
    room->FishRemove(Kill("bob", "c1", 100));
    EXPECT_FALSE(scene->Fishes.ContainsKey("c1"));
    // 800 + 100 × 15, the crab's multiplier.
    EXPECT_EQ(scene->User("bob")->Coin->Value(), 2300);
    EXPECT_EQ(Session::Gem->Value(), 5000);  // someone else's win
    auto* text = pool->coinCanvas->child(0)->GetComponent<engine::ui::Text>();
    EXPECT_EQ(text->text(), "+1,500");
    Seconds(2.5);  // the rotation, then the pull into bob's gun
    // Once the animation is over, the fish is back under the holder of its own kind, ready for
    // reuse.
    EXPECT_EQ(pool->dicParentFish["cua"]->childCount(), 1u);
}

// A shooter not in the room is nothing to the field. A fish that already left the field
// here was still paid on the server: the seat shows the pay, with nothing to animate.
TEST_F(CoinRoomTest, KillsOfUnknownShootersDoNothingAndAFishGoneStillShowsThePay) {
    Players({Seat("alice", 3, 5000)});
    AddOne("c1", "cua", "1_1");
    room->FishRemove(Kill("nobody", "c1", 100, 1500));
    EXPECT_TRUE(scene->Fishes.ContainsKey("c1"));
    room->FishRemove(Kill("alice", "gone", 100, 700));
    // The pay named in the kill is added as it stands: 5000 + 700.
    EXPECT_EQ(scene->User("alice")->Coin->Value(), 5700);
    EXPECT_TRUE(scene->Fishes.ContainsKey("c1"));
    EXPECT_EQ(pool->coinCanvas->childCount(), 0u) << "no coin text for a fish not here";
}

TEST_F(CoinRoomTest, CardFishIsCreditedAndLeavesTheField) {
    Players({Seat("alice", 3, 5000)});
    FishMovement* f = AddOne("g1", "cuavang", "1_1");
    auto kill = Kill("alice", "g1", 100);
    kill.PutUtfString("rewardtype", "card").PutInt("rewardvalue", 10);
    room->FishRemove(kill);
    // 5000 + 100 × 100. The card's value of 10 is not added to the coins.
    EXPECT_EQ(scene->User("alice")->Coin->Value(), 15000);
    Seconds(3);
    EXPECT_FALSE(f->gameObject().activeSelf());
    EXPECT_EQ(pool->dicParentFish["cuavang"]->childCount(), 1u);
}

// A big catch raises a plate with the shooter and the win; a small one does not.
TEST_F(CoinRoomTest, ABigCatchRaisesTheWinPlateForTwoSeconds) {
    Players({Seat("alice", 3, 5000)});
    // Looks for an active plate only, because a used one may remain in the scene switched off.
    auto plate = [&]() -> engine::GameObject* {
        for (std::size_t i = 0; i < app.activeScene().rootCount(); ++i)
            if (app.activeScene().root(i)->name() == "WinPlate" && app.activeScene().root(i)->activeSelf())
                return app.activeScene().root(i);
        return nullptr;
    };
    AddOne("s1", "canho", "1_1");
    room->FishRemove(Kill("alice", "s1", 100));
    EXPECT_EQ(plate(), nullptr);

    FishMovement* crab = AddOne("b1", "cua", "1_1");
    room->FishRemove(Kill("alice", "b1", 100));
    engine::GameObject* shown = plate();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Find("body/name")->GetComponent<engine::ui::Text>()->text(), "alice!");
    EXPECT_EQ(shown->Find("body/amount")->GetComponent<engine::ui::Text>()->text(),
              "+" + Global::CoinToString(std::int64_t{100} * crab->mutiplie));
    // Just past the two seconds the plate stays up.
    Seconds(2.1);
    EXPECT_EQ(plate(), nullptr);
}

TEST_F(CoinRoomTest, LuckyBoxReturnsTheFishAtOnceAndNeverAnimatesItAgain) {
    Players({Seat("alice", 3, 5000)});
    FishMovement* f = AddOne("l1", "caxanh", "1_1");
    auto kill = Kill("alice", "l1", 100);
    kill.PutUtfString("rewardtype", "addgold").PutInt("rewardvalue", 700);
    room->FishRemove(kill);
    EXPECT_FALSE(f->gameObject().activeSelf());
    // The reward of 700 is credited in place of cost times multiplier.
    EXPECT_EQ(scene->User("alice")->Coin->Value(), 5700);
    engine::GameObject* box = nullptr;
    for (std::size_t i = 0; i < app.activeScene().rootCount(); ++i)
        if (app.activeScene().root(i)->name() == "KillBox") box = app.activeScene().root(i);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Find("body/name")->GetComponent<engine::ui::Text>()->text(), "alice!");
    EXPECT_EQ(box->Find("body/reward")->GetComponent<engine::ui::Text>()->text(), "and received 700 gems");
    // The pool hands the fish out again; no death animation may move it now.
    FishMovement* again = AddOne("l2", "caxanh", "4_-1");
    // The rest proves something only if the pool returned the very same object, so this stops the
    // test otherwise.
    ASSERT_EQ(again, f);
    // Long enough for a death animation left running to have moved or hidden the fish.
    Seconds(3);
    EXPECT_TRUE(again->gameObject().activeSelf());
    EXPECT_TRUE(scene->Fishes.ContainsKey("l2"));
    Seconds(3);
    EXPECT_FALSE(box->activeSelf());  // back after 5 s
}

TEST_F(CoinRoomTest, FishSpeedBonusOnlyForKnownFish) {
    FishMovement* f = AddOne("s1", "cua", "0_0");
    platform::typed::Object o;
    o.PutUtfString("id", "s1").PutFloat("value", 0.05f);
    room->Set_FishSpeed(o);
    EXPECT_FLOAT_EQ(f->bonus(), 0.05f);
    o.PutUtfString("id", "nope");
    // An unknown id has nothing to look up, so the call just has to return.
    room->Set_FishSpeed(o);  // nothing to change
}

TEST_F(CoinRoomTest, LeavingAsksTheServerAndTheResultCountsUp) {
    Frame();
    Players({Seat("alice", 3, 5000), Seat("bob", 1, 800)});
    room->OutRoom();
    ASSERT_TRUE(messageBox->IsShowing());
    // OutRoom() only asks; the request goes out when the player confirms.
    room->BackConfirm(MessageBoxCallBack::OK);
    EXPECT_EQ(Sent("user_out_room").size(), 1u);

    platform::typed::Object other;
    other.PutUtfString("username", "bob").PutInt("fish", 3).PutInt("coins", 900);
    room->OpenResult(other);
    EXPECT_EQ(scene->User("bob"), nullptr);
    // Seats count from 1 and slots from 0, so bob's seat 1 is slot 0. Another player's result
    // frees the seat without opening the panel.
    EXPECT_FALSE(guns->UserSlots[0]->gameObject().activeSelf());
    EXPECT_FALSE(resultPanel->activeSelf());

    platform::typed::Object mine;
    mine.PutUtfString("username", "alice").PutInt("fish", 12).PutInt("coins", 34567);
    room->OpenResult(mine);
    EXPECT_TRUE(resultPanel->activeSelf());
    // The count-up has ended by now, so the final numbers are shown.
    Seconds(0.6);
    EXPECT_EQ(resultPanel->Find("body/fishValue")->GetComponent<engine::ui::Text>()->text(), "12");
    EXPECT_EQ(resultPanel->Find("body/coinValue")->GetComponent<engine::ui::Text>()->text(), "34,567");
}

TEST_F(CoinRoomTest, BackKeyDoesNothingUntilThePlayersAreShown) {
    Frame();
    auto& input = engine::input::Input::Of(app);
    input.QueueKeyPress(engine::input::Key::Back);
    // Queued input is read during a frame, so one has to follow each key press.
    Frame();
    EXPECT_FALSE(messageBox->IsShowing());
    Players({Seat("alice", 3, 5000)});
    input.QueueKeyPress(engine::input::Key::Back);
    Frame();
    EXPECT_TRUE(messageBox->IsShowing());
}

}  // namespace
}  // namespace finshot::test
