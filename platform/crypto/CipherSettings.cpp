/*
 * Turns the two shared cipher settings into a ready Cipher. CipherKeys() must be passed to
 * Settings::Declare first, because the functions that read the settings look the declarations up
 * again for defaults and error texts. Failures name the setting and its environment variable, not
 * the value.
 */
#include "platform/crypto/CipherSettings.h"

#include "platform/config/ConfigError.h"

#include <stdexcept>
#include <string>

namespace platform::crypto {
namespace {

const config::Key kKeys[] = {
    {std::string(kCipherKeySetting), "FINSHOT_CIPHER_KEY", "Hq7vRt2LmW9xKc4NpB6sJd8FgT3yZa5E", true,
     "the request cipher's key, 32 Base64 characters shared with the clients; the built-in one is for development"},
    {std::string(kCipherIvSetting), "FINSHOT_CIPHER_IV", "6f1c2a9e4b7d3058a1e6c9f2d4b8e073", true,
     "the request cipher's IV, 32 hex digits shared with the clients; the built-in one is for development"},
};

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Where(const config::Key& key) {
    return "setting " + key.name + " (environment " + key.environment + ")";
}

const config::Key& Declared(const config::Settings& settings, std::string_view name) {
    const config::Key* key = settings.Declaration(name);
    if (!key) throw std::logic_error("cipher settings are not declared; call Declare(platform::crypto::CipherKeys())");
    return *key;
}

}  // namespace

std::span<const config::Key> CipherKeys() { return kKeys; }

std::optional<Iv> ParseIv(std::string_view hex) {
    // The exact length is checked first, so both indexes below stay in range: the last pair is
    // hex[30] and hex[31].
    if (hex.size() != 32) return std::nullopt;
    Iv iv{};
    for (std::size_t i = 0; i < iv.size(); ++i) {
        const int high = HexValue(hex[2 * i]);
        const int low = HexValue(hex[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // Two digits make one byte, high digit first: "a3" gives 10 * 16 + 3 = 163.
        iv[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return iv;
}

bool UsesBuiltInCipherKey(const config::Settings& settings) {
    return settings.GetString(kCipherKeySetting) == Declared(settings, kCipherKeySetting).defaultValue ||
           settings.GetString(kCipherIvSetting) == Declared(settings, kCipherIvSetting).defaultValue;
}

Cipher CipherFromSettings(const config::Settings& settings) {
    const config::Key& keyKey = Declared(settings, kCipherKeySetting);
    const config::Key& ivKey = Declared(settings, kCipherIvSetting);

    // The IV is parsed before the key, so when both are malformed the error names the IV.
    const auto iv = ParseIv(settings.GetString(kCipherIvSetting));
    if (!iv) throw config::ConfigError(Where(ivKey) + ": must be 32 hex digits");
    // Cipher's own message tells what is wrong with the key but not which setting it came from, so
    // it is caught and thrown again with the name in front.
    try {
        return Cipher(settings.GetString(kCipherKeySetting), *iv);
    } catch (const config::ConfigError& e) {
        throw config::ConfigError(Where(keyKey) + ": " + e.what());
    }
}

}  // namespace platform::crypto
