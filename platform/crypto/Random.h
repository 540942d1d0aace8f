#pragma once
// Random bytes from OpenSSL's generator, and bytes as lowercase hex.
#include <cstdint>
#include <span>
#include <string>

namespace platform::crypto {

// Throws std::runtime_error when the generator fails (never falls back to a weaker source).
void RandomBytes(std::span<std::uint8_t> out);
// `bytes` random bytes as 2 * bytes hex digits; throws as above.
std::string RandomHex(std::size_t bytes);
std::string Hex(std::span<const std::uint8_t> bytes);

}  // namespace platform::crypto
