#pragma once
// In-app purchase of consumable products. The game registers its product ids, buys one at
// a time and is told the outcome through its listener; a purchase stays pending on the
// store side until the game confirms it, and Restore() hands pending ones over again.
// Every callback comes on the thread that calls the store.
#include <string>
#include <vector>

namespace platform::store {

struct ProductDefinition {
    std::string id;
    std::string fallbackPrice;  // the game's own price text
};

struct Product {
    std::string id;
    std::string localizedPrice;
    bool availableToPurchase = true;
};

struct Purchase {
    std::string productId;
    std::string transactionId;
    std::string receipt;
};

enum class PurchaseFailure { UserCancelled, PaymentDeclined, ProductUnavailable, ExistingPurchasePending, Unknown };
const char* FailureName(PurchaseFailure failure);

class StoreListener {
public:
    virtual ~StoreListener() = default;
    virtual void OnInitialized() = 0;
    virtual void OnInitializeFailed(const std::string& reason) = 0;
    // True when the purchase is finished (consumed) at once; false keeps it pending.
    virtual bool ProcessPurchase(const Purchase& purchase) = 0;
    virtual void OnPurchaseFailed(const std::string& productId, PurchaseFailure failure) = 0;
};

class Store {
public:
    virtual ~Store() = default;
    virtual void Initialize(const std::vector<ProductDefinition>& products, StoreListener* listener) = 0;
    // Null when the product is unknown to the store.
    virtual const Product* FindProduct(const std::string& id) const = 0;
    virtual void Buy(const std::string& productId) = 0;
    virtual void ConfirmPending(const std::string& transactionId) = 0;
    virtual void Restore() = 0;
};

}  // namespace platform::store
