/*
 * Fills buffers from OpenSSL's RAND_bytes and writes bytes as lowercase hex; RandomHex chains the
 * two.
 */
#include "platform/crypto/Random.h"

#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace platform::crypto {

void RandomBytes(std::span<std::uint8_t> out) {
    if (out.empty()) return;
    if (RAND_bytes(out.data(), static_cast<int>(out.size())) != 1) throw std::runtime_error("no random bytes");
}

std::string RandomHex(std::size_t bytes) {
    std::vector<std::uint8_t> raw(bytes);
    RandomBytes(raw);
    return Hex(raw);
}

std::string Hex(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        // High half first, so 0x3f becomes "3f": 0x3f >> 4 is 3, and 0x3f & 0xf is 15, digit f.
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0xf]);
    }
    return out;
}

}  // namespace platform::crypto
