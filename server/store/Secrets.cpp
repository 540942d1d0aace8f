/*
 * Draws evenly spread random numbers below a bound and turns text into SHA-256 hex, both on top of
 * the platform's crypto helpers and OpenSSL.
 */
#include "server/store/Secrets.h"

#include "platform/crypto/Random.h"

#include <openssl/evp.h>

#include <cstdint>
#include <stdexcept>
#include <span>

namespace finshot::server::secrets {

std::uint64_t RandomBelow(std::uint64_t bound) {
    if (bound == 0) return 0;
    // Rejection sampling keeps the result uniform.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
    // For bound 10 the limit is UINT64_MAX - 5, a multiple of 10; the six values from there up
    // would favour 0 to 5, so they are drawn again.
    for (;;) {
        std::uint64_t value = 0;
        platform::crypto::RandomBytes(std::span(reinterpret_cast<std::uint8_t*>(&value), sizeof value));
        if (value < limit) return value % bound;
    }
}

std::string Sha256Hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 failed");
    }
    return platform::crypto::Hex(std::span(digest, size));
}

}  // namespace finshot::server::secrets
