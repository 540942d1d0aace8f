/*
 * Computes the password field of a login with OpenSSL's one-shot digest and writes it out as hex.
 */
#include "platform/wire/PasswordHash.h"

#include "platform/wire/WireError.h"

#include <openssl/evp.h>

namespace platform::wire {

std::string LoginPasswordField(const std::string& sessionToken, const std::string& password) {
    if (password.empty()) return {};
    const std::string input = sessionToken + password;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(input.data(), input.size(), digest, &size, EVP_md5(), nullptr) != 1)
        throw WireError("MD5 is not available");
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (unsigned int i = 0; i < size; ++i) {
        // High half first, two digits for each byte: 0x0A becomes "0a", so the 16 bytes of MD5
        // always give 32 characters.
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 0x0F]);
    }
    return out;
}

}  // namespace platform::wire
