#pragma once
// Settings of the purchase, gift-code and rewarded-ad commands.
#include <cstdint>
#include <string>

namespace finshot::server {

struct ShopOptions {
    // The test store's Ed25519 public key (PEM); empty: every receipt is refused.
    std::string storePublicKey;
    std::string storeName = "finshot-test";  // the store a receipt must name
    // A receipt stamped longer ago than this (a store delivers unfinished purchases again
    // after a while) or further ahead (clock skew) is not believed.
    std::int64_t receiptMaxAgeSeconds = 30 * 86'400;
    std::int64_t receiptMaxAheadSeconds = 600;
    std::int64_t adRewardGems = 500;   // what a rewarded view pays ("gem_reward" advertises it)
    std::int32_t adDailyCap = 5;       // rewarded views paid per account and server day
    std::int64_t adMinViewSeconds = 3; // a reward claimed sooner after its token is not believed
    std::int64_t adTokenSeconds = 1800;  // a token older than this is refused
    // What another player's user name pays as an invitation code, once per account.
    std::int64_t invitationGems = 2000;
};

}  // namespace finshot::server
