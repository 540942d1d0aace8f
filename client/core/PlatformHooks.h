#pragma once
// Device services the client needs before their own layers exist. The app installs real
// handlers at start-up; the defaults only log, so headless runs and tests need nothing.
#include <functional>
#include <string>

namespace finshot::PlatformHooks {

// Opens an address in the system browser or store.
inline std::function<void(const std::string& url)> OpenURL;
// Screen sleep timeout in seconds; -1 keeps the screen on.
inline std::function<void(int seconds)> SetScreenSleepTimeout;
// Puts text on the system clipboard; the default keeps it in `copiedText` only.
inline std::function<void(const std::string& text)> SetClipboardText;
inline std::string copiedText;
// Shows a full-screen advertisement if one is ready.
inline std::function<void()> ShowInterstitialAd;

void RestoreDefaults();

}  // namespace finshot::PlatformHooks
