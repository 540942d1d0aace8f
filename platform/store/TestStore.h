#pragma once
// The desktop store: a purchase is confirmed, cancelled or declined by the player in a
// dialog the game draws (the `dialog` hook), and a confirmed one gets a receipt signed with
// the store's private key.
#include "platform/store/Receipt.h"
#include "platform/store/Store.h"

#include <functional>
#include <map>
#include <optional>

namespace platform::store {

enum class DialogChoice { Confirm, Cancel, Decline };

class TestStore final : public Store {
public:
    using Answer = std::function<void(DialogChoice)>;
    // Shows the purchase dialog for the product; the dialog calls `answer` once.
    using Dialog = std::function<void(const Product& product, Answer answer)>;

    explicit TestStore(std::string privateKeyPem) : privateKey_(std::move(privateKeyPem)) {}

    Dialog dialog;
    std::function<std::int64_t()> clock;  // unix seconds; empty = system clock
    std::vector<std::string> unavailable;  // product ids the store refuses to sell

    void Initialize(const std::vector<ProductDefinition>& products, StoreListener* listener) override;
    const Product* FindProduct(const std::string& id) const override;
    void Buy(const std::string& productId) override;
    void ConfirmPending(const std::string& transactionId) override;
    void Restore() override;

    bool Buying() const { return buying_; }
    std::size_t PendingCount() const { return pending_.size(); }

private:
    void Answered(const std::string& productId, DialogChoice choice);
    void Deliver(const Purchase& purchase);

    std::string privateKey_;
    StoreListener* listener_ = nullptr;
    std::map<std::string, Product> products_;
    std::map<std::string, Purchase> pending_;  // by transaction id
    bool buying_ = false;
    std::uint64_t answerGeneration_ = 0;
};

}  // namespace platform::store
