#pragma once
// Random numbers and digests for credentials kept by the store.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace finshot::server::secrets {

// A random number 0 .. bound-1 from OpenSSL's generator; throws std::runtime_error when the
// generator fails.
std::uint64_t RandomBelow(std::uint64_t bound);
// SHA-256 of the text, lowercase hex.
std::string Sha256Hex(std::string_view text);

}  // namespace finshot::server::secrets
