/*
 * Turns plain text into Base64 cipher text and back with AES in CBC mode. Both constructors pass
 * the key through SetKey, and the size it records decides which AES variant later calls pick.
 * Encrypt and Decrypt build a fresh OpenSSL context per call, so only the key and IV persist
 * between messages. Decrypt reports unusable input as a CryptoError, while a failure to set up
 * OpenSSL throws.
 */
#include "platform/crypto/Cipher.h"

#include "platform/config/ConfigError.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Utf8.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

namespace platform::crypto {
namespace {

struct ContextDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter>;

// EVP counts lengths in int.
constexpr std::size_t kMaxText = std::numeric_limits<int>::max() / 2;

// The default branch stands for 32 bytes, because SetKey admits no size other than 16, 24 or 32.
const EVP_CIPHER* AesCbc(std::size_t keySize) {
    switch (keySize) {
        case 16: return EVP_aes_128_cbc();
        case 24: return EVP_aes_192_cbc();
        default: return EVP_aes_256_cbc();
    }
}

Context NewContext() {
    Context ctx(EVP_CIPHER_CTX_new());
    if (!ctx) throw std::runtime_error("cipher: out of memory");
    return ctx;
}

}  // namespace

std::string_view ErrorText(CryptoError error) {
    switch (error) {
        case CryptoError::NotBase64: return "text is not valid Base64";
        case CryptoError::NotCipherText: return "text is not a whole number of cipher blocks";
        case CryptoError::BadPadding: return "text does not decipher with this key (bad padding)";
        case CryptoError::NotUtf8: return "deciphered text is not valid UTF-8";
    }
    return "unknown cipher error";
}

Cipher::Cipher(std::span<const std::uint8_t> key, const Iv& iv) : iv_(iv) { SetKey(key); }

Cipher::Cipher(std::string_view keyBase64, const Iv& iv) : iv_(iv) {
    auto key = Base64Decode(keyBase64);
    if (!key) throw config::ConfigError("cipher key is not valid Base64");
    // The destructor clears the decoded key even when SetKey throws. Being declared after the
    // vector, this object is destroyed first, while the bytes still exist.
    struct Wipe {
        std::vector<std::uint8_t>& bytes;
        ~Wipe() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
    } wipe{*key};
    SetKey(*key);
}

// The length is checked before the copy, since a longer key would overrun the 32-byte array; a
// rejected key leaves the members untouched.
void Cipher::SetKey(std::span<const std::uint8_t> key) {
    if (key.size() != 16 && key.size() != 24 && key.size() != 32)
        throw config::ConfigError("cipher key must be 16, 24 or 32 bytes, got " + std::to_string(key.size()));
    std::copy(key.begin(), key.end(), key_.begin());
    keySize_ = key.size();
}

Cipher::~Cipher() { OPENSSL_cleanse(key_.data(), key_.size()); }

std::string Cipher::Encrypt(std::string_view plainText) const {
    if (plainText.size() > kMaxText) throw std::length_error("cipher: text too long");
    Context ctx = NewContext();
    if (EVP_EncryptInit_ex(ctx.get(), AesCbc(keySize_), nullptr, key_.data(), iv_.data()) != 1)
        throw std::runtime_error("cipher: cannot start encryption");
    // Padding adds 1 to 16 bytes, so 5 bytes of text become 16 and 16 become 32; one spare block
    // is enough.
    std::vector<std::uint8_t> out(plainText.size() + 16);
    int written = 0;
    int tail = 0;
    if (EVP_EncryptUpdate(ctx.get(), out.data(), &written, reinterpret_cast<const unsigned char*>(plainText.data()),
                          static_cast<int>(plainText.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), out.data() + written, &tail) != 1)
        throw std::runtime_error("cipher: encryption failed");
    out.resize(static_cast<std::size_t>(written + tail));
    return Base64Encode(out);
}

Result<std::string> Cipher::Decrypt(std::string_view cipherText) const {
    auto bytes = Base64Decode(cipherText);
    if (!bytes) return CryptoError::NotBase64;
    // Padding makes even an empty message one block long, so zero bytes cannot be cipher text.
    if (bytes->empty() || bytes->size() % 16 != 0 || bytes->size() > kMaxText) return CryptoError::NotCipherText;

    Context ctx = NewContext();
    if (EVP_DecryptInit_ex(ctx.get(), AesCbc(keySize_), nullptr, key_.data(), iv_.data()) != 1)
        throw std::runtime_error("cipher: cannot start decryption");
    std::string out(bytes->size() + 16, '\0');
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    int written = 0;
    int tail = 0;
    if (EVP_DecryptUpdate(ctx.get(), dst, &written, bytes->data(), static_cast<int>(bytes->size())) != 1)
        return CryptoError::BadPadding;
    // The final call checks and strips the padding of the last block, which the update call holds
    // back.
    if (EVP_DecryptFinal_ex(ctx.get(), dst + written, &tail) != 1) return CryptoError::BadPadding;
    out.resize(static_cast<std::size_t>(written + tail));
    // A wrong key can by chance leave well-formed padding; this check turns away such output when
    // it is not text.
    if (!IsValidUtf8(out)) return CryptoError::NotUtf8;
    return out;
}

}  // namespace platform::crypto
