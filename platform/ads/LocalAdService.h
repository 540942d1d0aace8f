#pragma once
// The desktop ad service: an "ad" is a short countdown the game draws full-screen. The
// service owns the clock and the skip rule; the game only draws what `Showing()` says and
// calls Close() when the player presses the close button.
#include "platform/ads/AdService.h"

#include <functional>
#include <optional>

namespace platform::ads {

struct LocalAdOptions {
    double rewardedSeconds = 5;
    double interstitialSeconds = 3;
    double interstitialSkipAfter = 2;  // an interstitial can be closed after this long
    bool fill = true;                  // false: every load and show is "no fill"
    bool interstitialFill = true;      // false: interstitials alone find no fill
    std::string rewardName = "gem";
    int rewardAmount = 1;
};

struct Countdown {
    AdKind kind = AdKind::Rewarded;
    double length = 0;
    double elapsed = 0;
    double skipAfter = 0;  // a rewarded video may be closed at any time, at the cost of its reward
    std::string customData;

    double Remaining() const { return length > elapsed ? length - elapsed : 0; }
    bool CanClose() const { return kind == AdKind::Rewarded || elapsed >= skipAfter; }
};

class LocalAdService final : public AdService {
public:
    explicit LocalAdService(LocalAdOptions options = {}) : options_(std::move(options)) {}

    void Initialize(const std::string& appKey, AdListener* listener) override;
    void LoadInterstitial() override;
    bool IsInterstitialReady() const override;
    void ShowInterstitial() override;
    bool IsRewardedReady() const override;
    void ShowRewarded(const std::string& customData) override;
    void SetPaused(bool paused) override { paused_ = paused; }

    // Moves the countdown on; a paused app does not watch its ad.
    void Advance(double seconds);
    // The player's close button: ignored while the skip rule forbids it.
    void Close();
    const std::optional<Countdown>& Showing() const { return showing_; }
    LocalAdOptions& options() { return options_; }

private:
    void Start(Countdown countdown);
    void Finish(bool early);

    LocalAdOptions options_;
    AdListener* listener_ = nullptr;
    bool initialised_ = false;
    bool interstitialLoaded_ = false;
    bool paused_ = false;
    std::optional<Countdown> showing_;
};

}  // namespace platform::ads
