/*
 * Checks how the gun manager keeps seats, guns, bets and balances in step with the server. Most
 * tests seat the players first, because the later messages refer to users by name, and then hand a
 * message to the manager or press a bet button. They compare the scene's users, the static Session
 * values and the commands sent. The room is the coin room, so there are four bets, numbered 0 to
 * 3.
 */
#include "tests/client/rooms/RoomFixture.h"

namespace finshot::test {
namespace {

class SeatsTest : public RoomFixture {};

TEST_F(SeatsTest, PlayerListSeatsEveryoneAndSlidesTheirGunsIn) {
    // The first frame moves the guns away from their resting places: seat 3 rests at y -4.8 and
    // waits at -7 until its player is seated.
    Frame();
    EXPECT_EQ(scene->Guns[2]->transform().position(), (engine::Vec3{2.8f, -7, 0}));
    int ownGunEvents = 0;
    // Added before the player list, since the event fires while that list is handled.
    scene->Guns[2]->OnThisIsCurrentUserGun.Add([&] { ++ownGunEvents; });
    auto bob = Seat("bob", 1, 800, 3, 2);
    bob.PutInt("guntype", 2);
    Players({Seat("alice", 3, 5000, 1), bob});
    EXPECT_TRUE(guns->isInRoom);
    EXPECT_EQ(ownGunEvents, 1);
    EXPECT_EQ(Session::Gem->Value(), 5000);
    EXPECT_EQ(scene->CurrentUserGun(), scene->Guns[2].Get());
    EXPECT_EQ(guns->UserSlots[0]->DisplayNameText->GetComponent<engine::ui::Text>()->text(), "bob!");
    EXPECT_EQ(scene->Guns[2]->gameObject().child(2)->child(0)->GetComponent<engine::ui::Text>()->text(), "200");
    EXPECT_EQ(scene->User("bob")->gunType, 15);  // the VIP model wins over bet index 3
    Seconds(0.6);
    EXPECT_EQ(scene->Guns[2]->transform().position(), (engine::Vec3{2.8f, -4.8f, 0}));
    EXPECT_EQ(scene->Guns[0]->transform().position(), (engine::Vec3{-2.8f, 4.8f, 0}));
}

TEST_F(SeatsTest, TheOwnPanelShowsTheOwnPictureAndKeepsItsDefaultWithoutOne) {
    auto picture = [](const char* name) {
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->name = name;
        return engine::SpritePtr(sprite);
    };
    const engine::SpritePtr fallback = picture("avatar/nemo"), chosen = picture("avatar/caduoi");
    for (const bool signedIn : {false, true}) {
        SCOPED_TRACE(signedIn);
        // A replay signs nobody in, so there is no own picture to show.
        UserManager::avatarSpr = signedIn ? chosen : nullptr;
        // Put back on each pass, so the result depends on that pass alone.
        guns->UserSlots[2]->NormalAvatar->sprite = fallback;
        Players({Seat("alice", 3, 5000, 1)});
        EXPECT_EQ(guns->UserSlots[2]->NormalAvatar->sprite, signedIn ? chosen : fallback);
    }
    // The picture is static and would otherwise carry over into later tests.
    UserManager::avatarSpr = nullptr;
}

TEST_F(SeatsTest, JoiningWithBulletIndexThreeKeepsTheModelShownBefore) {
    // On joining, bet index 3 selects no model, so gunType stays at its starting 0. A SetGun reply
    // with index 2 does select model 2, as the next test shows.
    Players({Seat("alice", 3, 5000, 3)});
    EXPECT_EQ(scene->User("alice")->gunType, 0);
}

TEST_F(SeatsTest, BetChangesWrapAndAskTheServer) {
    Players({Seat("alice", 3, 5000)});
    // Starting at 3, the requests are 0, 3 and 2. The index moves with each press without waiting
    // for a reply; otherwise the second request would be 2.
    scene->CurrentGunType = 3;
    guns->NextGun();
    guns->PreGun();
    guns->PreGun();
    const auto sent = Sent("user_change_gun");
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0]["bullettype"], 0);
    EXPECT_EQ(sent[1]["bullettype"], 3);
    EXPECT_EQ(sent[2]["bullettype"], 2);

    platform::typed::Object reply;
    // With guntype 0 the model follows the bet index. A VIP guntype overrides it: 3 gives model
    // 12.
    reply.PutInt("bullettype", 2).PutInt("guntype", 0).PutUtfString("username", "alice");
    guns->SetGun(reply);
    EXPECT_EQ(scene->User("alice")->BulletType, 2);
    EXPECT_EQ(scene->User("alice")->gunType, 2);
    reply.PutInt("guntype", 3);
    guns->SetGun(reply);
    EXPECT_EQ(scene->User("alice")->gunType, 12);
    EXPECT_EQ(scene->User("alice")->gunVipCurrent, 3);
}

// The buttons follow the shared rule (model::VipGunsUnlocked): the first ones, enabled.
TEST_F(SeatsTest, VipLevelsUnlockGuns) {
    for (int i = 0; i < 4; ++i) {
        auto* b = engine::GameObject::Create("vip" + std::to_string(i))->AddComponent<engine::ui::Button>();
        // Disabled beforehand, so an enabled button can only come from DisplayGunVip.
        b->interactable = false;
        guns->listGunVip.push_back(b);
    }
    const struct {
        int level;
        std::size_t unlocked;
    } cases[] = {{0, 0}, {2, 1}, {4, 3}, {6, 4}};
    // The levels run on one manager, so the unlocked list has to be rebuilt each time. If it were
    // appended to, level 4 would give 1 + 3 = 4 entries instead of 3.
    for (const auto& c : cases) {
        Session::CurrentVIPLevel->SetValue(c.level);
        guns->DisplayGunVip();
        ASSERT_EQ(guns->listGunVipUnLock.size(), c.unlocked) << c.level;
        for (std::size_t i = 0; i < c.unlocked; ++i) {
            EXPECT_EQ(guns->listGunVipUnLock[i].Get(), guns->listGunVip[i].Get());
            EXPECT_TRUE(guns->listGunVip[i]->interactable);
        }
        if (c.level == 4) {
            EXPECT_FALSE(guns->listGunVip[3]->interactable);
        }
    }
}

TEST_F(SeatsTest, JackpotRoundsDownAndIsStored) {
    Frame();
    platform::typed::Object o;
    // Rounding to nearest would give 1,234,568.
    o.PutDouble("jackpot_gold", 1234567.89);
    guns->GetJackPot(o);
    Seconds(0.5);
    EXPECT_EQ(guns->jackpotText->text(), "1,234,567");
    EXPECT_EQ(store->jackpotNumberGold, 1234567);
    EXPECT_FALSE(Sent("update_jackpot_value").empty());
}

TEST_F(SeatsTest, AShotSetsTheServersBalanceEvenAfterAShownWin) {
    Players({Seat("alice", 3, 5000)});
    // The win is added locally, 5000 + 1500. The shot then replaces that with the server's 4900
    // rather than taking 100 off 6500.
    guns->FakeCoinFishDie("alice", 1500, "cua");
    EXPECT_EQ(scene->User("alice")->Coin->Value(), 6500);
    guns->Shoot("alice", 4900, 45);
    EXPECT_EQ(scene->User("alice")->Coin->Value(), 4900);
    EXPECT_EQ(Session::Gem->Value(), 4900);
    // Seat 3 is below the middle: the model turns to angle - 90.
    EXPECT_FLOAT_EQ(scene->Guns[2]->gameObject().child(0)->child(0)->transform().localRotation(), -45);
}

TEST_F(SeatsTest, BalanceUpdatesGoToTheSessionOrTheSeat) {
    // Created before the messages so that it is there to receive them; the test never reads it.
    auto* listener = engine::GameObject::Create("listener")->AddComponent<UpdateUserCoinInRoomGem>();
    (void)listener;
    Players({Seat("alice", 3, 5000), Seat("bob", 1, 800)});
    platform::typed::Object o;
    // The own balance goes to the session and leaves the seat at 5000. Bob's goes to his seat and
    // leaves the session at 7000.
    o.PutUtfString("username", "alice").PutInt("gem", 7000);
    sfs->OnExtensionRespone("res_update_coin_room_ca", o);
    EXPECT_EQ(Session::Gem->Value(), 7000);
    EXPECT_EQ(scene->User("alice")->Coin->Value(), 5000);
    o.PutUtfString("username", "bob").PutInt("gem", 900);
    sfs->OnExtensionRespone("res_update_coin_room_ca", o);
    EXPECT_EQ(scene->User("bob")->Coin->Value(), 900);
    EXPECT_EQ(Session::Gem->Value(), 7000);
}

}  // namespace
}  // namespace finshot::test
