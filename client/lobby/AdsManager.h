#pragma once
// The one owner of the ad service: rewarded videos from the lobby (the gems are the game
// server's to grant, for a view it issued a token for) and interstitials when rooms are
// entered or left. Kept across scenes; a later copy removes itself. With the desktop ad
// service it also draws the ad: a full-screen countdown with its close button.
#include "client/lobby/MenuFeatures.h"
#include "client/net/SFSManager.h"
#include "engine/object/Component.h"
#include "engine/routine/Routine.h"
#include "platform/ads/AdService.h"

#include <string>

namespace engine {
class GameObject;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace engine

namespace finshot {

struct AdsTexts {
    static std::string rewardedTitle();
    static std::string interstitialTitle();
    static std::string close();
    static std::string closeNoReward();
    static std::string messageTitle();
};

class AdsManager : public engine::Component, public IMenuAds, private platform::ads::AdListener {
public:
    static inline AdsManager* adcontrol = nullptr;
    // The mediation service's application key (nine digits); a setting.
    static inline std::string appKey = "000000000";

    bool isTest = false;
    // The countdown screen of the desktop service.
    engine::GameObject* adPanel = nullptr;
    engine::ui::Text* adTitle = nullptr;
    engine::ui::Text* countdownText = nullptr;
    engine::ui::Button* closeButton = nullptr;
    engine::ui::Text* closeText = nullptr;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

    void ShowRewardAd() override;
    void ShowInterstitialAd();
    void LoadInterstitial();
    bool IsRewardAdReady();
    bool IsInterstitialAdReady() const;
    // Asks the server for the gems of the rewarded view `token` stands for.
    void GetGem(const std::string& token);
    // The close button of the countdown screen.
    void CloseAd();

private:
    void OnRewarded(const platform::ads::Reward& reward) override;
    void OnRewardedAvailability(bool available) override;
    void OnInterstitialReady() override;
    void OnInterstitialLoadFailed(const platform::ads::AdError& error) override;
    void OnOpened(platform::ads::AdKind kind) override;
    void OnClosed(platform::ads::AdKind kind, bool early) override;
    void OnShowFailed(platform::ads::AdKind kind, const platform::ads::AdError& error) override;

    void OnCommand(const std::string& cmd, const platform::typed::Object& params);
    void DrawCountdown();
    engine::Routine LoadInterstitialLater();

    // A token answer lost on the way must not leave the button dead: the wait ends after
    // this long, or when the connection goes.
    static constexpr double kTokenWaitSeconds = 10;

    bool kept_ = false;
    bool waitingForToken_ = false;
    double tokenAskedAt_ = 0;  // unscaled time
    SFSManager::CommandHandler commands_;
    engine::Event<>::HandlerType connectionLost_;
};

}  // namespace finshot
