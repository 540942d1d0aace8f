/*
 * Tests a store that signs its own receipts, with the test taking the buyer's part. Rig catches
 * the answer callback when the store opens its dialog; calling it later with a choice ends the
 * purchase, and Listener records the outcome as a purchase or a failure. Receipts are checked with
 * the public half of the key given to the store. The last test covers the key files.
 */
#include "platform/crypto/Base64.h"
#include "platform/store/Receipt.h"
#include "platform/store/StoreKeys.h"
#include "platform/store/TestStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::store {
namespace {

// Made on the first call and kept for the process, so the store and the checks use the same pair.
const std::string& Key() {
    static const std::string key = GeneratePrivateKeyPem();
    return key;
}

struct Listener : StoreListener {
    bool initialised = false;
    // What ProcessPurchase returns: true finishes a purchase, false leaves it pending so that
    // Restore hands it over again.
    bool finish = true;
    std::vector<Purchase> purchases;
    std::vector<std::pair<std::string, PurchaseFailure>> failures;
    void OnInitialized() override { initialised = true; }
    void OnInitializeFailed(const std::string&) override {}
    bool ProcessPurchase(const Purchase& p) override {
        purchases.push_back(p);
        return finish;
    }
    void OnPurchaseFailed(const std::string& id, PurchaseFailure f) override { failures.emplace_back(id, f); }
};

struct Rig {
    Listener listener;
    TestStore store{Key()};
    TestStore::Answer answer;
    int dialogs = 0;
    Rig() {
        // The dialog returns without an answer, so the purchase stays open until the test calls
        // answer. The lambda holds this, so a Rig must stay where it was made.
        store.dialog = [this](const Product&, TestStore::Answer a) {
            ++dialogs;
            answer = std::move(a);
        };
        // The product "off" is in the catalogue but cannot be bought, while "missing", used
        // further down, is not in it at all.
        store.unavailable = {"off"};
        store.Initialize({{"gems.10k", "0.99$"}, {"off", "1$"}}, &listener);
    }
};

TEST(TestStore, AConfirmedPurchaseCarriesAReceiptTheStoresPublicKeyConfirms) {
    Rig rig;
    ASSERT_TRUE(rig.listener.initialised);
    rig.store.Buy("gems.10k");
    ASSERT_EQ(rig.dialogs, 1);
    rig.answer(DialogChoice::Confirm);
    rig.answer(DialogChoice::Confirm);  // a second press of the dialog's button
    ASSERT_EQ(rig.listener.purchases.size(), 1u);
    const Purchase& p = rig.listener.purchases[0];
    const auto data = VerifyReceipt(p.receipt, *PublicKeyPem(Key()));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->product, "gems.10k");
    EXPECT_EQ(data->price, "0.99$");
    EXPECT_EQ(data->order, p.transactionId);
    EXPECT_EQ(rig.store.PendingCount(), 0u);

    // Another key, a changed byte or a changed payload are refused.
    EXPECT_FALSE(VerifyReceipt(p.receipt, *PublicKeyPem(GeneratePrivateKeyPem())));
    std::string changed = p.receipt;
    // Picks 'A' or 'B', whichever differs from the byte in place, so the receipt surely changes.
    changed[changed.size() / 3] = changed[changed.size() / 3] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(VerifyReceipt(changed, *PublicKeyPem(Key())));
    // The part before the dot is the payload in Base64. A payload with another product is put in
    // front of the old remainder, which no longer fits it.
    const auto dot = p.receipt.find('.');
    auto payload = crypto::Base64Decode(p.receipt.substr(0, dot));
    std::string text(payload->begin(), payload->end());
    text.replace(text.find("gems.10k"), 8, "gems.99k");
    EXPECT_FALSE(VerifyReceipt(crypto::Base64Encode(text) + p.receipt.substr(dot), *PublicKeyPem(Key())));
    EXPECT_FALSE(VerifyReceipt("not a receipt", *PublicKeyPem(Key())));
}

TEST(TestStore, CancelDeclineUnavailableAndBusyEachFailWithTheirReason) {
    Rig rig;
    rig.store.Buy("gems.10k");
    rig.store.Buy("gems.10k");  // while the dialog is up
    // The second Buy opened no dialog and failed on the spot, so answer still belongs to the
    // first. That is why ExistingPurchasePending stands before UserCancelled in the list.
    rig.answer(DialogChoice::Cancel);
    rig.store.Buy("gems.10k");
    rig.answer(DialogChoice::Decline);
    rig.store.Buy("off");
    rig.store.Buy("missing");
    EXPECT_TRUE(rig.listener.purchases.empty());
    using F = PurchaseFailure;
    EXPECT_EQ(rig.listener.failures, (std::vector<std::pair<std::string, F>>{{"gems.10k", F::ExistingPurchasePending},
                                                                            {"gems.10k", F::UserCancelled},
                                                                            {"gems.10k", F::PaymentDeclined},
                                                                            {"off", F::ProductUnavailable},
                                                                            {"missing", F::ProductUnavailable}}));
    EXPECT_FALSE(rig.store.Buying());
}

TEST(TestStore, APurchaseLeftPendingIsHandedOverAgainOnRestoreUntilConfirmed) {
    Rig rig;
    rig.listener.finish = false;
    rig.store.Buy("gems.10k");
    rig.answer(DialogChoice::Confirm);
    rig.store.Restore();
    ASSERT_EQ(rig.listener.purchases.size(), 2u);
    EXPECT_EQ(rig.listener.purchases[0].receipt, rig.listener.purchases[1].receipt);
    rig.store.ConfirmPending(rig.listener.purchases[0].transactionId);
    // The purchase is confirmed now, so this Restore adds nothing and the count stays at 2.
    rig.store.Restore();
    EXPECT_EQ(rig.listener.purchases.size(), 2u);
}

TEST(StoreKeys, TheDevelopmentPairIsMadeOnceAndReadableByTheOwnerOnly) {
    const auto dir = std::filesystem::temp_directory_path() / ("store-keys-" + std::to_string(::getpid()));
    const auto path = dir / "sub" / "store-key.pem";
    const std::string first = LoadOrCreatePrivateKey(path);
    EXPECT_EQ(LoadOrCreatePrivateKey(path), first);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask keeps the permission bits only; 0600 is read and write for the owner and nothing
    // for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The server may be given either half.
    EXPECT_EQ(LoadPublicKey(path), *PublicKeyPem(first));
    // Both files below are written in a block of their own, so the stream is closed before the
    // file is read.
    std::filesystem::path pub = dir / "public.pem";
    { std::ofstream(pub) << *PublicKeyPem(first); }
    EXPECT_EQ(LoadPublicKey(pub), *PublicKeyPem(first));
    { std::ofstream(dir / "junk.pem") << "junk"; }
    // A file that holds no key is an error, not a reason to make a new pair.
    EXPECT_THROW(LoadOrCreatePrivateKey(dir / "junk.pem"), std::runtime_error);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace platform::store
