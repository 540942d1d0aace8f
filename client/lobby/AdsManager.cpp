/*
 * Connects the ad service, the game server and the ad panel through one object that survives scene
 * changes. A rewarded view takes a round trip: ShowRewardAd asks for a token, OnCommand shows the
 * video with it, OnRewarded gets it back and GetGem sends it to claim the gems. The flag
 * waitingForToken_ joins these steps and is cleared by an answer, a lost connection or a timeout.
 * Interstitials need no token. When the local ad service is in use, Update also drives its clock
 * and draws the countdown.
 */
#include "client/lobby/AdsManager.h"

#include "client/core/PlatformHooks.h"
#include "client/core/Texts.h"
#include "client/core/UserManager.h"
#include "client/lobby/PlatformServices.h"
#include "client/net/NetworkManager.h"
#include "client/ui/MessageBox.h"
#include "engine/app/Time.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/ads/LocalAdService.h"
#include "platform/log/Log.h"

#include <cmath>

namespace finshot {

namespace {

using platform::ads::AdKind;

const char* KindName(AdKind kind) { return kind == AdKind::Rewarded ? "rewarded video" : "interstitial"; }

// Null when another ad service is installed. Callers test for that, and the panel and countdown
// then stay unused.
platform::ads::LocalAdService* Local() {
    return dynamic_cast<platform::ads::LocalAdService*>(&PlatformServices::Ads());
}

// Sends for the current room when there is a NetworkManager, and without a room otherwise.
void ToLobby(const std::string& cmd, const platform::typed::Object& params) {
    SFSManager::Send(cmd, params, NetworkManager::instance ? NetworkManager::instance->CurrentRoom : std::nullopt);
}

}  // namespace

std::string AdsTexts::rewardedTitle() { return Tr("Watch to the end for free gems"); }
std::string AdsTexts::interstitialTitle() { return Tr("Advertisement"); }
std::string AdsTexts::close() { return Tr("Close"); }
std::string AdsTexts::closeNoReward() { return Tr("Close (no gems)"); }
std::string AdsTexts::messageTitle() { return Tr("MESSAGE"); }

void AdsManager::Awake() {
    // A second copy, such as one from a reloaded scene, removes itself before registering
    // anything. Its kept_ stays false, which tells OnDestroy to leave the first one's
    // registrations alone.
    if (adcontrol && adcontrol != this) {
        engine::Destroy(&gameObject());
        return;
    }
    adcontrol = this;
    kept_ = true;
    engine::DontDestroyOnLoad(&gameObject());
    IMenuAds::Instance.Set(this, gameObject());
    // The hook looks adcontrol up at call time instead of capturing `this`. OnDestroy does not
    // clear the hook, so after destruction it finds null and does nothing.
    PlatformHooks::ShowInterstitialAd = [] {
        if (adcontrol) adcontrol->ShowInterstitialAd();
    };
    commands_ = SFSManager::AddCommandListener(
        [this](const std::string& cmd, const platform::typed::Object& params) { OnCommand(cmd, params); });
    // The answer to an open request will not come over a lost connection; without this the button
    // would stay blocked until the timeout.
    connectionLost_ = SFSManager::OnConnectionLost.Add([this] { waitingForToken_ = false; });
    // The service gets its listener before the first load is requested, so the callbacks of that
    // load have somewhere to go.
    PlatformServices::Ads().Initialize(appKey, this);
    LoadInterstitial();
    if (adPanel) adPanel->SetActive(false);
}

void AdsManager::OnDestroy() {
    // Cleanup is for the copy that registered in Awake; a discarded duplicate would otherwise
    // clear adcontrol and the menu's link while the first one still uses them.
    if (!kept_) return;
    adcontrol = nullptr;
    IMenuAds::Instance.Clear(this);
    SFSManager::RemoveCommandListener(commands_);
    SFSManager::OnConnectionLost.Remove(connectionLost_);
    // Replaces this object as the listener with null, so the service does not call into it once it
    // is destroyed.
    PlatformServices::Ads().Initialize(appKey, nullptr);
}

void AdsManager::OnApplicationPause(bool paused) { PlatformServices::Ads().SetPaused(paused); }

void AdsManager::Update() {
    if (auto* local = Local()) local->Advance(engine::Time::unscaledDeltaTime());
    // Frees the button when the server stays silent. An answer that comes later is dropped by
    // OnCommand, unless a new request is waiting by then.
    if (waitingForToken_ && engine::Time::unscaledTime() - tokenAskedAt_ > kTokenWaitSeconds) {
        log::Warn("ads: no answer to the ad token request; the button works again");
        waitingForToken_ = false;
    }
    DrawCountdown();
}

void AdsManager::DrawCountdown() {
    auto* local = Local();
    // Null covers both cases without a countdown: no local service, and a local one that shows
    // nothing.
    const auto* showing = local && local->Showing() ? &*local->Showing() : nullptr;
    // The panel is switched only when its state differs, as this runs on every Update.
    if (adPanel && adPanel->activeSelf() != (showing != nullptr)) adPanel->SetActive(showing != nullptr);
    if (!showing) return;
    const bool rewarded = showing->kind == AdKind::Rewarded;
    if (adTitle) adTitle->SetText(rewarded ? AdsTexts::rewardedTitle() : AdsTexts::interstitialTitle());
    // Rounded up, so 4.2 seconds left reads 5 and the display reaches 0 only when the time is
    // over.
    if (countdownText) countdownText->SetText(std::to_string(static_cast<int>(std::ceil(showing->Remaining()))));
    if (closeButton) closeButton->interactable = showing->CanClose();
    // While a rewarded video runs, the label warns that closing it now brings no gems.
    if (closeText) closeText->SetText(rewarded ? AdsTexts::closeNoReward() : AdsTexts::close());
}

void AdsManager::CloseAd() {
    if (auto* local = Local()) local->Close();
    // Redraws at once, so the panel does not linger until the next Update.
    DrawCountdown();
}

void AdsManager::ShowRewardAd() {
    if (isTest) return;
    auto& ads = PlatformServices::Ads();
    // Asking has a side effect: when no rewarded video is ready, IsRewardAdReady requests an
    // interstitial, the kind the branch below falls back to.
    if (IsRewardAdReady()) {
        // The server issues a token for this view first; the reward carries it back.
        if (waitingForToken_) return;
        // Set before sending, so repeated clicks cannot request several tokens; the time stamp
        // starts the wait that Update measures.
        waitingForToken_ = true;
        tokenAskedAt_ = engine::Time::unscaledTime();
        platform::typed::Object o;
        o.PutUtfString("username", UserManager::UserName.value_or(""));
        ToLobby("get_ad_token", o);
    } else if (ads.IsInterstitialReady()) {
        ads.ShowInterstitial();
    }
}

void AdsManager::ShowInterstitialAd() {
    if (isTest) return;
    if (IsInterstitialAdReady()) {
        log::Debug("ads: showing an interstitial");
        PlatformServices::Ads().ShowInterstitial();
    } else {
        log::Debug("ads: no interstitial ready");
    }
    // Runs whether or not an ad was shown, so a call that found nothing ready still prepares for
    // the next one.
    StartRoutine(LoadInterstitialLater());
}

engine::Routine AdsManager::LoadInterstitialLater() {
    // The pause comes before the readiness test in LoadInterstitial, so an ad shown just now has a
    // second to change that state.
    co_await engine::WaitSeconds(1);
    LoadInterstitial();
}

void AdsManager::LoadInterstitial() {
    // Skips the request while an interstitial is waiting, so callers may call this freely.
    if (!IsInterstitialAdReady()) PlatformServices::Ads().LoadInterstitial();
}

bool AdsManager::IsRewardAdReady() {
    const bool ready = PlatformServices::Ads().IsRewardedReady();
    log::Error("IsRewardAdReady: {}", ready);
    if (!ready) LoadInterstitial();
    return ready;
}

bool AdsManager::IsInterstitialAdReady() const { return PlatformServices::Ads().IsInterstitialReady(); }

// Claims the gems for a finished video. The message carries the user name, the client kind and the
// token but no amount, so the sum is not taken from the client.
void AdsManager::GetGem(const std::string& token) {
    log::Error("GetGem:12");
    platform::typed::Object o;
    o.PutUtfString("username", UserManager::UserName.value_or(""))
        .PutUtfString("client", SFSManager::instance ? SFSManager::instance->client : std::string("android"))
        .PutUtfString("token", token);
    log::Debug("notigiftcode : {}", o.ToJson());
    ToLobby("add_gem", o);
}

void AdsManager::OnCommand(const std::string& cmd, const platform::typed::Object& params) {
    if (cmd == "res_ad_token") {
        // A token that nobody waits for is ignored: it may follow a timeout or a lost connection,
        // and an ad must not open unasked.
        if (!waitingForToken_) return;
        waitingForToken_ = false;
        // Success needs code 1 and a token. Anything else, a missing code included, shows the
        // server's message if there is one.
        if (params.HasKey("message_code") && params.GetInt("message_code") == 1 && params.HasKey("token")) {
            if (!isTest) PlatformServices::Ads().ShowRewarded(params.GetUtfString("token"));
        } else if (MessageBox::instance && params.HasKey("message")) {
            MessageBox::instance->Show(AdsTexts::messageTitle(), texts::FromServer(params.GetUtfString("message")));
        }
    } else if (cmd == "res_add_gem") {
        // Speaks up only on a refusal. Code 1 and an answer without a code pass silently.
        if (params.HasKey("message_code") && params.GetInt("message_code") != 1 && MessageBox::instance &&
            params.HasKey("message"))
            MessageBox::instance->Show(AdsTexts::messageTitle(), texts::FromServer(params.GetUtfString("message")));
    }
}

// ---------------------------------------------------------------- service callbacks

void AdsManager::OnRewarded(const platform::ads::Reward& reward) {
    log::Debug("ads: rewarded video completed: {} {}", reward.amount, reward.name);
    // customData is the token given to ShowRewarded. The amount and name in the reward are logged
    // but not sent.
    GetGem(reward.customData);
}

void AdsManager::OnRewardedAvailability(bool available) { log::Debug("ads: rewarded video available: {}", available); }
void AdsManager::OnInterstitialReady() { log::Debug("ads: interstitial ready"); }

// No retry is started here; the next attempt comes with a later ShowInterstitialAd or
// IsRewardAdReady.
void AdsManager::OnInterstitialLoadFailed(const platform::ads::AdError& error) {
    log::Debug("ads: interstitial failed to load: {} {}", error.code, error.description);
}

void AdsManager::OnOpened(AdKind kind) { log::Debug("ads: {} opened", KindName(kind)); }

// Closing has no effect on gems, early or not: the claim is made in OnRewarded.
void AdsManager::OnClosed(AdKind kind, bool early) {
    log::Debug("ads: {} closed{}", KindName(kind), early ? " early" : "");
}

void AdsManager::OnShowFailed(AdKind kind, const platform::ads::AdError& error) {
    log::Debug("ads: {} failed to show: {} {}", KindName(kind), error.code, error.description);
}

}  // namespace finshot
