#pragma once
// The device services behind the shop, the ads and the reminders. Each is made on first use
// with the desktop implementation; the app or a test may put its own in first.
#include <filesystem>
#include <memory>

namespace platform::store {
class Store;
}
namespace platform::ads {
class AdService;
}
namespace platform::notify {
class Notifier;
}

namespace finshot::PlatformServices {

// The test store's private key (PEM), made there on first use; empty: the development pair
// in the user's data folder.
inline std::filesystem::path storeKeyFile;

platform::store::Store& Store();
platform::ads::AdService& Ads();
platform::notify::Notifier& Notifier();

void SetStore(std::unique_ptr<platform::store::Store> store);
void SetAds(std::unique_ptr<platform::ads::AdService> ads);
void SetNotifier(std::unique_ptr<platform::notify::Notifier> notifier);
// Drops all three (tests).
void Reset();

}  // namespace finshot::PlatformServices
