#pragma once
// Random values and digests for credentials kept by the store.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace finshot::server::secrets {

// Bytes from OpenSSL's RAND_bytes, as lowercase hex; throws std::runtime_error when the
// generator fails (never falls back to a weaker source).
std::string RandomHex(std::size_t bytes);
// A random number 0 .. bound-1 from the same generator.
std::uint64_t RandomBelow(std::uint64_t bound);
// SHA-256 of the text, lowercase hex.
std::string Sha256Hex(std::string_view text);

}  // namespace finshot::server::secrets
