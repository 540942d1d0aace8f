#pragma once
// Settings of the purchase, gift-code and rewarded-ad commands.
#include <cstdint>
#include <string>

namespace finshot::server {

struct ShopOptions {
    // The test store's Ed25519 public key (PEM); empty: every receipt is refused.
    std::string storePublicKey;
    std::int64_t adRewardGems = 500;   // what a rewarded view pays ("gem_reward" advertises it)
    std::int32_t adDailyCap = 5;       // rewarded views paid per account and server day
    std::int64_t adMinViewSeconds = 3; // a reward claimed sooner after its token is not believed
    std::int64_t adTokenSeconds = 1800;  // a token older than this is refused
};

}  // namespace finshot::server
