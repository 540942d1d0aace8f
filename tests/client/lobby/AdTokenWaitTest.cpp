// The rewarded-ad button against a game server that never answers "get_ad_token": the wait
// for the token ends, so the button asks again rather than staying dead for the session.
#include "tests/client/lobby/MenuFixture.h"

#include "client/lobby/AdsManager.h"
#include "client/lobby/PlatformServices.h"
#include "platform/ads/LocalAdService.h"

#include <algorithm>

namespace finshot::test {
namespace {

class AdTokenWaitTest : public MenuTest {
protected:
    AdTokenWaitTest() {
        PlatformServices::SetAds(std::make_unique<platform::ads::LocalAdService>(platform::ads::LocalAdOptions{}));
        ads = engine::GameObject::Create("Ads")->AddComponent<AdsManager>();
    }
    ~AdTokenWaitTest() override {
        engine::Destroy(&ads->gameObject());
        app.Step(0.01);
        PlatformServices::Reset();
    }
    std::size_t TokenRequests() {
        const auto cmds = Commands();
        return static_cast<std::size_t>(std::count(cmds.begin(), cmds.end(), "get_ad_token"));
    }
    AdsManager* ads = nullptr;
};

TEST_F(AdTokenWaitTest, ALostTokenAnswerDoesNotLeaveTheButtonDead) {
    SignInGameServer();
    ads->ShowRewardAd();
    ASSERT_TRUE(StepUntil(app, [&] { return TokenRequests() == 1; }));
    ads->ShowRewardAd();  // still waiting: not asked twice
    Frames(50);
    EXPECT_EQ(TokenRequests(), 1u);

    Frames(500);  // ten seconds without an answer
    ads->ShowRewardAd();
    EXPECT_TRUE(StepUntil(app, [&] { return TokenRequests() == 2; }));
}

TEST_F(AdTokenWaitTest, TheWaitEndsWithTheConnection) {
    SignInGameServer();
    ads->ShowRewardAd();
    ASSERT_TRUE(StepUntil(app, [&] { return TokenRequests() == 1; }));
    bool lost = false;
    auto handler = SFSManager::OnConnectionLost.Add([&] { lost = true; });
    game.CloseClient();
    const bool heard = StepUntil(app, [&] { return lost; });
    SFSManager::OnConnectionLost.Remove(handler);
    ASSERT_TRUE(heard);
    sfs->Login();
    ASSERT_TRUE(StepUntil(app, [&] { return SFSManager::sfs().IsConnected() && network->CurrentRoom.has_value(); }));
    ads->ShowRewardAd();
    EXPECT_TRUE(StepUntil(app, [&] { return TokenRequests() == 2; }));
}

}  // namespace
}  // namespace finshot::test
