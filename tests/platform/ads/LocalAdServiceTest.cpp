/*
 * Plays ads through LocalAdService without waiting and checks which listener calls come out, and
 * in what order. Time passes only when a test calls Advance, so a five-second video ends at once.
 * With fill on, a rewarded video is ready straight after Initialize, while an interstitial has to
 * be loaded before it is shown.
 */
#include "platform/ads/LocalAdService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::ads {
namespace {

// Puts the different callbacks into one list of short texts, so a test can check their order
// across kinds and not just their number. The tests declare it before the service, which calls it
// through a pointer, so it is destroyed after the service.
struct Recorder : AdListener {
    std::vector<std::string> calls;
    std::vector<Reward> rewards;
    void OnRewarded(const Reward& r) override {
        rewards.push_back(r);
        calls.push_back("rewarded");
    }
    void OnInterstitialReady() override { calls.push_back("interstitial_ready"); }
    void OnInterstitialLoadFailed(const AdError& e) override { calls.push_back("load_failed " + std::to_string(e.code)); }
    void OnOpened(AdKind) override { calls.push_back("opened"); }
    void OnClosed(AdKind, bool early) override { calls.push_back(early ? "closed_early" : "closed"); }
    void OnShowFailed(AdKind, const AdError& e) override { calls.push_back("show_failed " + std::to_string(e.code)); }
};

TEST(LocalAdService, ARewardedVideoWatchedToTheEndRewardsOnceWithItsCustomData) {
    Recorder r;
    LocalAdService ads({.rewardedSeconds = 5});
    ads.Initialize("123456789", &r);
    ASSERT_TRUE(ads.IsRewardedReady());
    ads.ShowRewarded("token-1");
    EXPECT_FALSE(ads.IsRewardedReady()) << "one ad at a time";
    // A second show while one ad runs is refused with 521 and must not replace the first ad's
    // custom data.
    ads.ShowRewarded("token-2");
    ads.Advance(4.9);
    EXPECT_TRUE(r.rewards.empty());
    // 4.9 + 0.2 passes the five seconds and ends the video. The further 10 seconds check that the
    // reward is not given again.
    ads.Advance(0.2);
    ads.Advance(10);
    ASSERT_EQ(r.rewards.size(), 1u);
    EXPECT_EQ(r.rewards[0].customData, "token-1");
    EXPECT_EQ(r.calls, (std::vector<std::string>{"opened", "show_failed 521", "rewarded", "closed"}));
    EXPECT_FALSE(ads.Showing());
}

TEST(LocalAdService, ClosingEarlyAndTheSkipRule) {
    Recorder r;
    LocalAdService ads({.interstitialSeconds = 3, .interstitialSkipAfter = 2});
    ads.Initialize("k", &r);

    // A rewarded video may be closed at once, and earns nothing.
    ads.ShowRewarded("t");
    ads.Advance(1);
    ads.Close();
    EXPECT_TRUE(r.rewards.empty());

    // An interstitial cannot be closed before its skip time.
    ads.LoadInterstitial();
    ads.ShowInterstitial();
    ads.Advance(1.5);
    // At 1.5 of the 2 seconds this Close has no effect. Another 0.5 reaches the skip time exactly,
    // which is enough to close.
    ads.Close();
    EXPECT_TRUE(ads.Showing());
    ads.Advance(0.5);
    EXPECT_TRUE(ads.Showing()->CanClose());
    ads.Close();
    EXPECT_FALSE(ads.Showing());
    // One load, one show.
    EXPECT_FALSE(ads.IsInterstitialReady());
    ads.ShowInterstitial();
    EXPECT_EQ(r.calls, (std::vector<std::string>{"opened", "closed_early", "interstitial_ready", "opened", "closed_early",
                                                 "show_failed 520"}));
}

TEST(LocalAdService, NoFillAndPause) {
    Recorder r;
    LocalAdService ads({.rewardedSeconds = 1, .fill = false});
    ads.Initialize("k", &r);
    EXPECT_FALSE(ads.IsRewardedReady());
    ads.LoadInterstitial();
    ads.ShowRewarded("t");
    EXPECT_EQ(r.calls, (std::vector<std::string>{"load_failed 509", "show_failed 509"}));

    // The option is changed on the running service and applies to the next show, with no second
    // Initialize.
    ads.options().fill = true;
    ads.ShowRewarded("t");
    ads.SetPaused(true);
    // Five seconds would end this one-second video several times over, but none of them count
    // while paused. The second after resuming does.
    ads.Advance(5);
    EXPECT_TRUE(ads.Showing()) << "a paused app watches nothing";
    ads.SetPaused(false);
    ads.Advance(1);
    EXPECT_EQ(r.rewards.size(), 1u);
}

}  // namespace
}  // namespace platform::ads
