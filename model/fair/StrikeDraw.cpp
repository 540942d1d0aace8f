/*
 * Draws the two numbers that decide a strike from a seed and the strike's key, and checks a
 * reported verdict against them. FillMessage builds the bytes to be authenticated for both ways of
 * drawing: DrawStrike computes one HMAC from scratch, while StrikeDrawer keeps the keyed hash
 * states and copies them for each draw. Both must give the same numbers, because StrikeMismatch
 * replays with DrawStrike whatever was drawn elsewhere. The rest turns seeds into hex and back and
 * packs the verdict flags into a byte.
 */
#include "model/fair/StrikeDraw.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

namespace finshot::model::fair {

namespace {

// The highest byte goes first, so 258 ends in the bytes 01 02 on any machine.
void PutU64(std::vector<std::uint8_t>& out, std::uint64_t v) {
    for (int shift = 56; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The length in front keeps neighbouring texts apart: "ab" then "c" and "a" then "bc" give
// different bytes. The cut at 65535 makes the length fit its two bytes.
void PutText(std::vector<std::uint8_t>& out, std::string_view text) {
    const std::size_t n = std::min<std::size_t>(text.size(), 0xffff);
    out.push_back(static_cast<std::uint8_t>(n >> 8));
    out.push_back(static_cast<std::uint8_t>(n));
    out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
}

// Keeps the top 53 bits, which a double holds exactly, so the result is at least 0 and below 1. A
// first byte of 0x80 followed by zeros gives 0.5.
double Uniform(const unsigned char* bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | bytes[i];
    return static_cast<double>(v >> 11) * 0x1.0p-53;
}

std::string Hex(const unsigned char* bytes, std::size_t n) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0xf];
    }
    return out;
}

int Nibble(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The order of the fields is part of the message format; changing it changes every draw. Clearing
// keeps the buffer's capacity, so Draw can reuse it from strike to strike.
void FillMessage(std::vector<std::uint8_t>& out, const StrikeKey& key) {
    out.clear();
    PutText(out, key.room);
    PutU64(out, key.period);
    PutU64(out, key.tick);
    PutText(out, key.bullet);
    PutText(out, key.fish);
}

}  // namespace

std::vector<std::uint8_t> StrikeMessage(const StrikeKey& key) {
    std::vector<std::uint8_t> out;
    // The 2 is the room's length prefix, the 16 the two u64 values and the 4 the prefixes of
    // bullet and fish.
    out.reserve(2 + key.room.size() + 16 + 4 + key.bullet.size() + key.fish.size());
    FillMessage(out, key);
    return out;
}

StrikeDrawer::StrikeDrawer(const Seed& seed) : inner_(EVP_MD_CTX_new()), outer_(EVP_MD_CTX_new()), work_(EVP_MD_CTX_new()) {
    // HMAC by its definition (RFC 2104): a 32-byte key padded to SHA-256's 64-byte block.
    unsigned char ipad[64], opad[64];
    for (std::size_t i = 0; i < 64; ++i) {
        // Bytes past the end of the seed count as 0, which is HMAC's padding for a short key.
        const unsigned char k = i < seed.size() ? seed[i] : 0;
        ipad[i] = k ^ 0x36;
        opad[i] = k ^ 0x5c;
    }
    auto* in = static_cast<EVP_MD_CTX*>(inner_);
    auto* out = static_cast<EVP_MD_CTX*>(outer_);
    // Each pad fills exactly one SHA-256 block, so these two states depend on the seed alone and
    // serve every later message.
    EVP_DigestInit_ex(in, EVP_sha256(), nullptr);
    EVP_DigestUpdate(in, ipad, sizeof ipad);
    EVP_DigestInit_ex(out, EVP_sha256(), nullptr);
    EVP_DigestUpdate(out, opad, sizeof opad);
    message_.reserve(64);
}

StrikeDrawer::~StrikeDrawer() {
    EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(inner_));
    EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(outer_));
    EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(work_));
}

// Hashes the message on a copy of the inner state, then that digest on a copy of the outer one.
// Working on copies leaves inner_ and outer_ ready for the next strike; finishing them directly
// would use them up.
StrikeDraw StrikeDrawer::Draw(const StrikeKey& key) {
    FillMessage(message_, key);
    auto* work = static_cast<EVP_MD_CTX*>(work_);
    unsigned char inner[EVP_MAX_MD_SIZE], mac[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_MD_CTX_copy_ex(work, static_cast<EVP_MD_CTX*>(inner_));
    EVP_DigestUpdate(work, message_.data(), message_.size());
    EVP_DigestFinal_ex(work, inner, &n);
    EVP_MD_CTX_copy_ex(work, static_cast<EVP_MD_CTX*>(outer_));
    EVP_DigestUpdate(work, inner, n);
    EVP_DigestFinal_ex(work, mac, &n);
    // The first 16 of the 32 MAC bytes are used, 8 for each number.
    return {Uniform(mac), Uniform(mac + 8)};
}

StrikeDraw DrawStrike(const Seed& seed, const StrikeKey& key) {
    const std::vector<std::uint8_t> message = StrikeMessage(key);
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), seed.data(), static_cast<int>(seed.size()), message.data(), message.size(), mac, &length);
    return {Uniform(mac), Uniform(mac + 8)};
}

std::string Commitment(const Seed& seed) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(seed.data(), seed.size(), digest);
    return Hex(digest, sizeof digest);
}

std::optional<Seed> NewSeed() {
    Seed seed{};
    // RAND_bytes returns 1 only on success; on any other result the zeroed seed must not be handed
    // out.
    if (RAND_bytes(seed.data(), static_cast<int>(seed.size())) != 1) return std::nullopt;
    return seed;
}

std::string HexOf(const Seed& seed) { return Hex(seed.data(), seed.size()); }

std::optional<Seed> SeedFromHex(std::string_view hex) {
    // The exact length is checked first, so the loop can read two digits per byte without running
    // past the end.
    if (hex.size() != kSeedBytes * 2) return std::nullopt;
    Seed seed{};
    for (std::size_t i = 0; i < kSeedBytes; ++i) {
        const int hi = Nibble(hex[2 * i]), lo = Nibble(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        seed[i] = static_cast<std::uint8_t>(hi << 4 | lo);
    }
    return seed;
}

// A killed jackpot fish in a room with lucky boxes, not paid as one, gives 1 + 4 + 16 = 21.
std::uint8_t PackStrikeFlags(const StrikeFlags& f) {
    const int cls = f.fishClass == FishClass::Card ? 1 : f.fishClass == FishClass::Jackpot ? 2 : 0;
    return static_cast<std::uint8_t>((f.killed ? 1 : 0) | (f.luckyBox ? 2 : 0) | (f.luckyBoxes ? 4 : 0) | cls << 3);
}

StrikeFlags UnpackStrikeFlags(std::uint8_t byte) {
    StrikeFlags f;
    // The shift comes before the mask: 21 >> 3 is 2, a jackpot. The unassigned class value 3 reads
    // as ordinary, and bits 5 to 7 are ignored.
    const int cls = byte >> 3 & 3;
    f.fishClass = cls == 1 ? FishClass::Card : cls == 2 ? FishClass::Jackpot : FishClass::Ordinary;
    f.luckyBoxes = (byte & 4) != 0;
    f.killed = (byte & 1) != 0;
    f.luckyBox = (byte & 2) != 0;
    return f;
}

// Repeats the draw and the rule on the input the client saw, then compares kill, pay and lucky box
// in that order; only the first difference is told.
std::string StrikeMismatch(const OddsSettings& odds, const Seed& seed, const SeenStrike& seen) {
    const StrikeDraw draw = DrawStrike(seed, seen.key);
    const StrikeOutcome rule = ResolveStrike(odds, seen.input, draw.u1, draw.u2);
    if (rule.killed != seen.killed)
        return std::string(seen.killed ? "killed" : "missed") + " but the seed says " + (rule.killed ? "killed" : "missed");
    if (rule.win != seen.pay) return "paid " + std::to_string(seen.pay) + " but the seed says " + std::to_string(rule.win);
    if (rule.luckyBox != seen.luckyBox)
        return std::string(seen.luckyBox ? "a lucky box" : "no lucky box") + " but the seed says " + (rule.luckyBox ? "a lucky box" : "none");
    return {};
}

}  // namespace finshot::model::fair
