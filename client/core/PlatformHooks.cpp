/*
 * Installs stand-alone handlers for the device hooks, and can put them back later together with an
 * empty copied text.
 */
#include "client/core/PlatformHooks.h"

#include "platform/log/Log.h"

namespace finshot::PlatformHooks {

void RestoreDefaults() {
    OpenURL = [](const std::string& url) { finshot::log::Info("open url: {}", url); };
    SetScreenSleepTimeout = [](int seconds) { finshot::log::Debug("screen sleep timeout: {}", seconds); };
    copiedText.clear();
    SetClipboardText = [](const std::string& text) { copiedText = text; };
    ShowInterstitialAd = [] { finshot::log::Debug("interstitial ad requested"); };
}

namespace {
// Runs during static initialization, so the hooks are set before the app replaces them.
const bool installed = (RestoreDefaults(), true);
}

}  // namespace finshot::PlatformHooks
