/*
 * Owns the single store, ad service and notifier, and hands out references to them. Each getter
 * builds its service only if the slot is empty, so a Set call made beforehand wins and one made
 * later replaces the running service.
 */
#include "client/lobby/PlatformServices.h"

#include "platform/ads/LocalAdService.h"
#include "platform/log/Log.h"
#include "platform/notify/LocalNotifier.h"
#include "platform/store/StoreKeys.h"
#include "platform/store/TestStore.h"

namespace finshot::PlatformServices {

namespace {
std::unique_ptr<platform::store::Store> store_;
std::unique_ptr<platform::ads::AdService> ads_;
std::unique_ptr<platform::notify::Notifier> notifier_;
}  // namespace

platform::store::Store& Store() {
    if (!store_) {
        // storeKeyFile is read only while a store is being built here; changing it afterwards does
        // not affect the store already made.
        const auto path = storeKeyFile.empty() ? platform::store::DevelopmentKeyPath() : storeKeyFile;
        std::string key;
        try {
            key = platform::store::LoadOrCreatePrivateKey(path);
        } catch (const std::exception& e) {
            // Without a key the store fails to initialise and the shop cannot sell.
            log::Error("store: {}", e.what());
        }
        store_ = std::make_unique<platform::store::TestStore>(std::move(key));
    }
    return *store_;
}

platform::ads::AdService& Ads() {
    if (!ads_) ads_ = std::make_unique<platform::ads::LocalAdService>();
    return *ads_;
}

platform::notify::Notifier& Notifier() {
    if (!notifier_)
        notifier_ = std::make_unique<platform::notify::LocalNotifier>(platform::notify::DefaultSchedulePath(),
                                                                       platform::notify::DesktopDelivery("Finshot"));
    return *notifier_;
}

// Replacing or resetting a service destroys the old one, so references and pointers taken from the
// getters earlier must no longer be used.
void SetStore(std::unique_ptr<platform::store::Store> store) { store_ = std::move(store); }
void SetAds(std::unique_ptr<platform::ads::AdService> ads) { ads_ = std::move(ads); }
void SetNotifier(std::unique_ptr<platform::notify::Notifier> notifier) { notifier_ = std::move(notifier); }

void Reset() {
    store_.reset();
    ads_.reset();
    notifier_.reset();
}

}  // namespace finshot::PlatformServices
