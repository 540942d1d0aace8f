#pragma once
// The cipher's key text and IV are settings shared by client and server; their built-in
// defaults live only in CipherSettings.cpp.
#include "platform/config/Key.h"
#include "platform/config/Settings.h"
#include "platform/crypto/Cipher.h"

#include <optional>
#include <span>
#include <string_view>

namespace platform::crypto {

inline constexpr std::string_view kCipherKeySetting = "cipher.key";  // Base64 key text
inline constexpr std::string_view kCipherIvSetting = "cipher.iv";    // True when the key or the IV is still the built-in default (fit for development only).
bool UsesBuiltInCipherKey(const config::Settings& settings);

// 32 hex digits

// Declarations of both settings (defaults, environment variables FINSHOT_CIPHER_KEY and
// FINSHOT_CIPHER_IV, marked secret): pass to Settings::Declare before loading.
std::span<const config::Key> CipherKeys();

// Throws config::ConfigError naming the setting (never its value) when the key or IV is
// malformed, and std::logic_error when CipherKeys() were not declared on `settings`.
Cipher CipherFromSettings(const config::Settings& settings);

// 32 hex digits → 16 bytes.
std::optional<Iv> ParseIv(std::string_view hex);

}  // namespace platform::crypto
