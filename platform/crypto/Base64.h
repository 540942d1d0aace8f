#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding) on OpenSSL.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::crypto {

std::string Base64Encode(std::span<const std::uint8_t> bytes);
std::string Base64Encode(std::string_view bytes);

// Strict: padding only at the end and the length a multiple of four. Line breaks are
// ignored (wrapped Base64); any other character outside the alphabet fails.
std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text);

}  // namespace platform::crypto
