#pragma once
// The cipher of the HTTP API: AES-CBC with PKCS#7 and Base64, key and IV from the cipher
// settings. The cipher object is built on first use and kept for the rest of the run.
#include "platform/config/Settings.h"

#include <optional>
#include <string>
#include <string_view>

namespace finshot {

class Crypto {
public:
    // Takes key and IV from these settings (they must declare platform::crypto::CipherKeys()).
    // Without a call, the declared defaults and their environment overrides apply.
    // Throws platform::config::ConfigError for a malformed key or IV.
    static void Configure(const platform::config::Settings& settings);

    static std::string Encrypt(std::string_view plainText);
    // Nothing when the text is not Base64, does not decipher or is not UTF-8.
    static std::optional<std::string> Decrypt(std::string_view cipherText);
};

}  // namespace finshot
