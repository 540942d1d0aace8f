#pragma once
// Purchase receipts of the desktop test store: "<Base64 of the JSON payload>.<Base64 of its
// Ed25519 signature>". The store signs with its private key; the game server checks with
// the public one, so a receipt cannot be made or changed by the client.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::store {

struct ReceiptData {
    std::string store = "finshot-test";
    std::string order;    // the store's transaction id: unique per purchase
    std::string product;
    std::string price;    // the price text the store charged
    std::int64_t time = 0;  // unix seconds
};

// Empty when the key is not an Ed25519 private key in PEM.
std::optional<std::string> SignReceipt(const ReceiptData& data, std::string_view privateKeyPem);

// The payload of a receipt whose signature the public key (PEM) confirms; nothing for a
// malformed, altered or foreign receipt.
std::optional<ReceiptData> VerifyReceipt(std::string_view receipt, std::string_view publicKeyPem);

}  // namespace platform::store
