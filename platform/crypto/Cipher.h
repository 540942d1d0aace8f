#pragma once
// AES-CBC with PKCS#7 padding, text in and Base64 text out, on OpenSSL EVP. The AES key
// size follows the key bytes (16, 24 or 32 → AES-128, -192, -256). One IV serves every
// message, as the peers expect.
#include "platform/crypto/Result.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform::crypto {

using Iv = std::array<std::uint8_t, 16>;

class Cipher {
public:
    // Throws platform::config::ConfigError when the key text is not Base64 or does not
    // decode to 16, 24 or 32 bytes. The message never contains the key.
    Cipher(std::string_view keyBase64, const Iv& iv);
    Cipher(std::span<const std::uint8_t> key, const Iv& iv);
    ~Cipher();
    Cipher(const Cipher&) = default;
    Cipher& operator=(const Cipher&) = default;

    // UTF-8 text → Base64 of the enciphered bytes. Throws std::runtime_error only if
    // OpenSSL itself fails (out of memory).
    std::string Encrypt(std::string_view plainText) const;
    // Base64 text → plain text; a text that is not Base64, does not decipher or is not
    // UTF-8 gives an error result.
    Result<std::string> Decrypt(std::string_view cipherText) const;

    std::size_t KeyBits() const { return keySize_ * 8; }

private:
    void SetKey(std::span<const std::uint8_t> key);

    std::array<std::uint8_t, 32> key_{};
    std::size_t keySize_ = 0;
    Iv iv_{};
};

}  // namespace platform::crypto
