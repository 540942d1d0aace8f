/*
 * Plays pretend ads as a countdown and reports them through the listener like a real service.
 * Initialize must come first; a show call then puts a Countdown in showing_, Advance moves it on,
 * and Finish ends it, either from Advance at full length or from Close. showing_ also serves as
 * the busy flag, so one ad runs at a time.
 */
#include "platform/ads/LocalAdService.h"

#include "platform/log/Log.h"

namespace platform::ads {

namespace {
// Stands in for a null listener with empty callbacks, so the other methods can call listener_
// without a check once initialised.
AdListener& Quiet() {
    static AdListener none;
    return none;
}
}  // namespace

void LocalAdService::Initialize(const std::string& appKey, AdListener* listener) {
    listener_ = listener ? listener : &Quiet();
    initialised_ = true;
    finshot::log::Debug("ads: local service ready (app key {} characters)", appKey.size());
    listener_->OnRewardedAvailability(options_.fill);
}

void LocalAdService::LoadInterstitial() {
    // listener_ is still null before Initialize, so the call returns without reporting anything.
    if (!initialised_) return;
    if (!options_.fill || !options_.interstitialFill) {
        listener_->OnInterstitialLoadFailed({kNoFill, "no fill"});
        return;
    }
    interstitialLoaded_ = true;
    listener_->OnInterstitialReady();
}

bool LocalAdService::IsInterstitialReady() const { return initialised_ && interstitialLoaded_ && !showing_; }

// Rewarded videos have no load step: with fill on, one is ready whenever no ad is showing.
bool LocalAdService::IsRewardedReady() const { return initialised_ && options_.fill && !showing_; }

void LocalAdService::ShowInterstitial() {
    if (!initialised_) return;
    if (showing_) return listener_->OnShowFailed(AdKind::Interstitial, {kBusy, "an ad is on screen"});
    if (!interstitialLoaded_) return listener_->OnShowFailed(AdKind::Interstitial, {kNotReady, "no interstitial loaded"});
    // Cleared only once the show is certain, so a refusal for a busy screen keeps the loaded ad.
    interstitialLoaded_ = false;  // one load, one show
    Start({AdKind::Interstitial, options_.interstitialSeconds, 0, options_.interstitialSkipAfter, {}});
}

void LocalAdService::ShowRewarded(const std::string& customData) {
    if (!initialised_) return;
    if (showing_) return listener_->OnShowFailed(AdKind::Rewarded, {kBusy, "an ad is on screen"});
    if (!options_.fill) return listener_->OnShowFailed(AdKind::Rewarded, {kNoFill, "no fill"});
    Start({AdKind::Rewarded, options_.rewardedSeconds, 0, 0, customData});
}

void LocalAdService::Start(Countdown countdown) {
    showing_ = std::move(countdown);
    listener_->OnOpened(showing_->kind);
    if (showing_->kind == AdKind::Rewarded) listener_->OnRewardedAvailability(false);
}

// Pausing stops only the clock; Close still works while paused. A step longer than the time left
// ends the ad at once.
void LocalAdService::Advance(double seconds) {
    if (!showing_ || paused_ || seconds <= 0) return;
    showing_->elapsed += seconds;
    if (showing_->elapsed >= showing_->length) Finish(false);
}

void LocalAdService::Close() {
    if (!showing_ || !showing_->CanClose()) return;
    // With the default 3 s interstitial and 2 s skip rule, closing at 1.5 s is ignored and closing
    // at 2.5 s counts as early.
    Finish(showing_->elapsed < showing_->length);
}

void LocalAdService::Finish(bool early) {
    // The copy outlives the reset, which must come before the callbacks: a listener can then start
    // the next ad from inside them without being told the service is busy.
    const Countdown done = *showing_;
    showing_.reset();
    // The reward comes before the close, as mediation services report it.
    if (done.kind == AdKind::Rewarded && !early)
        listener_->OnRewarded({options_.rewardName, options_.rewardAmount, done.customData});
    listener_->OnClosed(done.kind, early);
    // Asked afresh because a callback may already have started another ad, which makes the answer
    // false.
    if (done.kind == AdKind::Rewarded) listener_->OnRewardedAvailability(IsRewardedReady());
}

}  // namespace platform::ads
