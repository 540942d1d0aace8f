/*
 * Keeps one cipher for the whole client, which both directions share. Configure replaces it at
 * once; otherwise the first use builds it from the declared defaults.
 */
#include "client/net/Crypto.h"

#include "platform/crypto/CipherSettings.h"
#include "platform/log/Log.h"

#include <memory>

namespace finshot {
namespace {

// Being a function-local static, the slot exists before its first use, whichever source file asks
// first.
std::unique_ptr<platform::crypto::Cipher>& Algorithm() {
    static std::unique_ptr<platform::crypto::Cipher> algorithm;
    return algorithm;
}

const platform::crypto::Cipher& Cipher() {
    auto& algorithm = Algorithm();
    if (!algorithm) {
        platform::config::Settings defaults;
        defaults.Declare(platform::crypto::CipherKeys());
        algorithm = std::make_unique<platform::crypto::Cipher>(platform::crypto::CipherFromSettings(defaults));
    }
    return *algorithm;
}

}  // namespace

void Crypto::Configure(const platform::config::Settings& settings) {
    Algorithm() = std::make_unique<platform::crypto::Cipher>(platform::crypto::CipherFromSettings(settings));
}

std::string Crypto::Encrypt(std::string_view plainText) { return Cipher().Encrypt(plainText); }

std::optional<std::string> Crypto::Decrypt(std::string_view cipherText) {
    auto result = Cipher().Decrypt(cipherText);
    // A failure is logged at debug level only and handed on as an empty result for the caller to
    // handle.
    if (!result) {
        log::Debug("reply not deciphered: {}", result.errorText());
        return std::nullopt;
    }
    return std::move(result).value();
}

}  // namespace finshot
