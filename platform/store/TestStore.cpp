/*
 * Simulates a shop: Buy() opens a dialog, and the player's choice either fails the purchase or
 * produces a signed receipt. An accepted purchase is recorded in pending_ and handed to the
 * listener, and stays there until the listener finishes it at once or the game confirms it later.
 * Restore() hands over whatever is still pending. Initialize() must come first with a listener,
 * since Buy() and Restore() do nothing without one.
 */
#include "platform/store/TestStore.h"

#include "platform/crypto/Random.h"
#include "platform/log/Log.h"
#include "platform/store/StoreKeys.h"

#include <algorithm>
#include <chrono>

namespace platform::store {

const char* FailureName(PurchaseFailure failure) {
    // There is no default case, so compilers can warn when a new enumerator is not handled; values
    // outside the enum also end at "Unknown".
    switch (failure) {
        case PurchaseFailure::UserCancelled: return "UserCancelled";
        case PurchaseFailure::PaymentDeclined: return "PaymentDeclined";
        case PurchaseFailure::ProductUnavailable: return "ProductUnavailable";
        case PurchaseFailure::ExistingPurchasePending: return "ExistingPurchasePending";
        case PurchaseFailure::Unknown: break;
    }
    return "Unknown";
}

void TestStore::Initialize(const std::vector<ProductDefinition>& products, StoreListener* listener) {
    listener_ = listener;
    if (!listener_) return;
    // Deriving the public half serves as the test that the private key is usable, so a bad key
    // shows up here and not at the first purchase.
    if (!PublicKeyPem(privateKey_)) {
        listener_->OnInitializeFailed("the store has no signing key");
        return;
    }
    for (const auto& p : products)
        products_[p.id] = Product{p.id, p.fallbackPrice,
                                  std::find(unavailable.begin(), unavailable.end(), p.id) == unavailable.end()};
    listener_->OnInitialized();
}

const Product* TestStore::FindProduct(const std::string& id) const {
    auto it = products_.find(id);
    return it == products_.end() ? nullptr : &it->second;
}

// Refusals are reported through the listener, in a fixed order: product first, then a purchase
// already open, then a missing dialog. buying_ remains set until the dialog answers, so a dialog
// that never answers blocks further purchases.
void TestStore::Buy(const std::string& productId) {
    if (!listener_) return;
    const Product* product = FindProduct(productId);
    if (!product || !product->availableToPurchase)
        return listener_->OnPurchaseFailed(productId, PurchaseFailure::ProductUnavailable);
    if (buying_) return listener_->OnPurchaseFailed(productId, PurchaseFailure::ExistingPurchasePending);
    if (!dialog) return listener_->OnPurchaseFailed(productId, PurchaseFailure::Unknown);
    buying_ = true;
    // One answer per dialog: a second press of the same button does nothing.
    const std::uint64_t generation = ++answerGeneration_;
    // The callback holds this, so the store must outlive any answer. It copies productId because
    // the answer may come after Buy() has returned; an answer during the call works too, as
    // buying_ is already set.
    dialog(*product, [this, productId, generation](DialogChoice choice) {
        // If dialog 1 was answered and dialog 2 is open, a late press in dialog 1 finds buying_
        // true again, but its generation 1 no longer equals 2 and it is ignored.
        if (generation != answerGeneration_ || !buying_) return;
        Answered(productId, choice);
    });
}

void TestStore::Answered(const std::string& productId, DialogChoice choice) {
    // Cleared before any listener call, so the listener can start the next purchase from inside
    // its callback.
    buying_ = false;
    if (choice == DialogChoice::Cancel) return listener_->OnPurchaseFailed(productId, PurchaseFailure::UserCancelled);
    if (choice == DialogChoice::Decline) return listener_->OnPurchaseFailed(productId, PurchaseFailure::PaymentDeclined);
    // Any choice other than Cancel or Decline gets here and counts as acceptance.
    const Product* product = FindProduct(productId);
    ReceiptData data;
    data.order = "T-" + crypto::RandomHex(16);
    data.product = productId;
    data.price = product ? product->localizedPrice : std::string();
    data.time = clock ? clock()
                      : std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    auto receipt = SignReceipt(data, privateKey_);
    if (!receipt) return listener_->OnPurchaseFailed(productId, PurchaseFailure::Unknown);
    Purchase purchase{productId, data.order, *receipt};
    // Recorded before delivery, so that ProcessPurchase() can already confirm it, and a false
    // answer simply leaves it for Restore().
    pending_[purchase.transactionId] = purchase;
    Deliver(purchase);
}

// The callers pass a purchase that lives outside pending_, so it stays valid even if the listener
// or the erase removes the stored entry.
void TestStore::Deliver(const Purchase& purchase) {
    if (listener_->ProcessPurchase(purchase)) pending_.erase(purchase.transactionId);
}

// An unknown or already confirmed id does nothing.
void TestStore::ConfirmPending(const std::string& transactionId) { pending_.erase(transactionId); }

void TestStore::Restore() {
    if (!listener_) return;
    // Iterates over a copy because Deliver() and the listener may erase entries from pending_
    // during the loop.
    const auto pending = pending_;
    for (const auto& [id, purchase] : pending) Deliver(purchase);
}

}  // namespace platform::store
