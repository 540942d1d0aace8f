#pragma once
// Full-screen advertisements: interstitials (nothing earned) and rewarded videos (the reward
// callback carries the caller's custom data back, so a server can tell which view it pays).
// Every callback comes on the thread that calls the service.
#include <string>

namespace platform::ads {

enum class AdKind { Interstitial, Rewarded };

struct AdError {
    int code = 0;
    std::string description;
};

// Codes of AdError.
inline constexpr int kNoFill = 509;       // nothing to show right now
inline constexpr int kNotReady = 520;     // show asked before an ad was ready
inline constexpr int kBusy = 521;         // another ad is on screen
inline constexpr int kNotInitialised = 522;

struct Reward {
    std::string name;        // what the ad unit calls its reward
    int amount = 0;
    std::string customData;  // as given to ShowRewarded
};

class AdListener {
public:
    virtual ~AdListener() = default;
    // The rewarded video was watched to the end.
    virtual void OnRewarded(const Reward&) {}
    virtual void OnRewardedAvailability(bool) {}
    virtual void OnInterstitialReady() {}
    virtual void OnInterstitialLoadFailed(const AdError&) {}
    virtual void OnOpened(AdKind) {}
    // Closed by the player or at the end; `early` = before a rewarded video finished.
    virtual void OnClosed(AdKind, bool /*early*/) {}
    virtual void OnShowFailed(AdKind, const AdError&) {}
};

class AdService {
public:
    virtual ~AdService() = default;
    virtual void Initialize(const std::string& appKey, AdListener* listener) = 0;
    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() const = 0;
    virtual void ShowInterstitial() = 0;
    virtual bool IsRewardedReady() const = 0;
    virtual void ShowRewarded(const std::string& customData) = 0;
    virtual void SetPaused(bool paused) = 0;
};

}  // namespace platform::ads
