#pragma once
// The two uniform numbers of one strike, drawn from the room period's secret seed and what
// names the strike, so that anyone holding the revealed seed recomputes every decision:
//
//   message = str(room) || u64(period) || u64(tick) || str(bullet) || str(fish)
//             u64: 8 bytes big-endian; str: u16 big-endian byte length, then the UTF-8 bytes
//   mac     = HMAC-SHA256(key = the 32 seed bytes, message)
//   u1      = (big-endian u64 of mac[0..8]  >> 11) / 2^53
//   u2      = (big-endian u64 of mac[8..16] >> 11) / 2^53
//
// The commitment announced before the period is lowercase hex of SHA-256(seed).
#include "model/payout/KillOdds.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace finshot::model::fair {

inline constexpr std::size_t kSeedBytes = 32;
using Seed = std::array<std::uint8_t, kSeedBytes>;

struct StrikeKey {
    std::string_view room;
    std::uint64_t period = 0;
    std::uint64_t tick = 0;
    std::string_view bullet;
    std::string_view fish;
};

struct StrikeDraw {
    double u1 = 0.0;  // decides the kill
    double u2 = 0.0;  // decides the lucky box
};

// The message bytes above; ids longer than 65535 bytes are cut there.
std::vector<std::uint8_t> StrikeMessage(const StrikeKey& key);
StrikeDraw DrawStrike(const Seed& seed, const StrikeKey& key);

// The same draw for many strikes of one seed: the HMAC's keyed states are made once, so a
// room pays about a third of DrawStrike per strike. One thread at a time.
class StrikeDrawer {
public:
    explicit StrikeDrawer(const Seed& seed);
    ~StrikeDrawer();
    StrikeDrawer(const StrikeDrawer&) = delete;
    StrikeDrawer& operator=(const StrikeDrawer&) = delete;

    StrikeDraw Draw(const StrikeKey& key);

private:
    void* inner_;  // EVP_MD_CTX*: SHA-256 after the key xor ipad
    void* outer_;  // after the key xor opad
    void* work_;
    std::vector<std::uint8_t> message_;
};

// Lowercase hex of SHA-256(seed).
std::string Commitment(const Seed& seed);
// A fresh seed from the system's CSPRNG; none when it cannot give one.
std::optional<Seed> NewSeed();

std::string HexOf(const Seed& seed);
// 64 hex digits (either case) -> the seed; none otherwise.
std::optional<Seed> SeedFromHex(std::string_view hex);

// What the client saw of one decided strike, and what it needs to decide it again.
struct SeenStrike {
    StrikeKey key;
    StrikeInput input;
    bool killed = false;
    std::int64_t pay = 0;
    bool luckyBox = false;
};

// The "flags" byte of a verdict as it travels: bit 0 killed, bit 1 paid as a lucky box,
// bit 2 the room hands out lucky boxes, bits 3-4 the fish class (0 ordinary, 1 card, 2 jackpot).
struct StrikeFlags {
    FishClass fishClass = FishClass::Ordinary;
    bool luckyBoxes = false;
    bool killed = false;
    bool luckyBox = false;
};
std::uint8_t PackStrikeFlags(const StrikeFlags& flags);
StrikeFlags UnpackStrikeFlags(std::uint8_t byte);

// Where the server's verdict differs from the rule's; empty when it matches.
std::string StrikeMismatch(const OddsSettings& odds, const Seed& seed, const SeenStrike& seen);

}  // namespace finshot::model::fair
