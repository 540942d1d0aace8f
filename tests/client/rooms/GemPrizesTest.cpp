/*
 * Kills prize fish in a gem room and checks the balance, cards and banners that follow. A test
 * seats players, adds a fish and passes a kill to the room, which credits the shooter at once.
 * Seconds() then plays the animations on, so each later check depends on the time spent before it.
 */
#include "tests/client/rooms/RoomFixture.h"

#include "engine/scene/Scene.h"

namespace finshot::test {
namespace {

class GemPrizesTest : public GemRoomFixture {
protected:
    engine::GameObject* Root(const std::string& name) {
        for (std::size_t i = 0; i < app.activeScene().rootCount(); ++i)
            if (app.activeScene().root(i)->name() == name) return app.activeScene().root(i);
        return nullptr;
    }
};

TEST_F(GemPrizesTest, CardWonByAnotherPlayerShowsTheirNameButNoMessage) {
    Players({Seat("alice", 3, 50000), Seat("bob", 1, 8000)});
    std::vector<std::string> shown;
    // The event is static and the listener refers to a local list, so it has to be cleared before
    // the test returns.
    MessageBox::onShown.Add([&](const std::string&, const std::string& text) { shown.push_back(text); });
    FishMovement* f = AddOne("g1", "cuavang", "1_1");
    room->FishRemove(Kill("bob", "g1", 1000));
    // 8000 + 1000 × 100, the bullet's cost times the fish's multiplier.
    EXPECT_EQ(scene->User("bob")->Coin->Value(), 108000);
    Seconds(2.3);  // thrash 1.8 s, grow 0.1 s, to the middle 0.3 s
    EXPECT_FALSE(f->gameObject().activeSelf());
    engine::GameObject* card = Root("Card10");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->transform().position(), (engine::Vec3{0, -2, 0}));
    engine::GameObject* banner = Root("KillCaThe");
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->Find("body/name")->GetComponent<engine::ui::Text>()->text(), "bob!");
    Seconds(3.5);
    EXPECT_FALSE(card->activeSelf());
    EXPECT_TRUE(shown.empty());
    MessageBox::onShown.Clear();
}

TEST_F(GemPrizesTest, JackpotBannerCountsUpOverThreeSeconds) {
    Players({Seat("alice", 3, 50000)});
    AddOne("j1", "jackpot", "0_0");
    int jackpots = 0;
    events->OnJackpot.Add([&] { ++jackpots; });
    // The last argument is the pay itself, added without a multiplier: 50,000 + 1,500,000.
    room->FishRemove(Kill("alice", "j1", 1000, 1500000));
    EXPECT_EQ(jackpots, 1);
    EXPECT_EQ(UserManager::jackpot, 1500000);
    EXPECT_EQ(scene->User("alice")->Coin->Value(), 1550000);
    engine::GameObject* banner = pool->coinCanvas->childCount() ? pool->coinCanvas->child(0) : nullptr;
    ASSERT_NE(banner, nullptr);
    auto* amount = banner->Find("body/amount")->GetComponent<engine::ui::Text>();
    // Halfway through three seconds, so half the sum shows.
    Seconds(1.5);
    EXPECT_EQ(amount->text(), "+750,000");
    Seconds(1.6);
    EXPECT_EQ(amount->text(), "+1,500,000");
}

}  // namespace
}  // namespace finshot::test
