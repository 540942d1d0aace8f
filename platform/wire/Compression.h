#pragma once
// zlib streams (RFC 1950) for compressed payloads; raw deflate and gzip are not accepted.
#include <cstdint>
#include <span>
#include <vector>

namespace platform::wire {

std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> data);
// Throws WireError for a corrupt, truncated or trailing-garbage stream and for output larger
// than maxOutput (checked while inflating, so a small bomb never grows past it).
std::vector<std::uint8_t> Decompress(std::span<const std::uint8_t> data, std::size_t maxOutput);

}  // namespace platform::wire
