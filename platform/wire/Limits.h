#pragma once
#include <cstddef>

namespace platform::wire {

inline constexpr std::size_t kDefaultMaxMessageSize = 500000;  // what our server announces as "ms"
inline constexpr std::size_t kHandshakeMaxMessageSize = 10000; // a client's send limit until the handshake reply
inline constexpr std::size_t kDefaultCompressionThreshold = 1024;
// Payloads larger than this get a 4-byte length (65 335, not 65 535, as the protocol's clients do).
inline constexpr std::size_t kBigLengthAbove = 65335;

// What an incoming packet may cost.
struct Limits {
    std::size_t maxMessageSize = kDefaultMaxMessageSize;   // whole packet: header, length and payload
    std::size_t maxInflatedSize = kDefaultMaxMessageSize;  // a compressed payload once inflated
};

// How an outgoing packet is built.
struct EncodeOptions {
    std::size_t compressionThreshold = kDefaultCompressionThreshold;  // compress envelopes larger than this
    std::size_t maxMessageSize = kDefaultMaxMessageSize;              // refuse larger packets; 0 = no limit
    std::size_t bigLengthAbove = kBigLengthAbove;
};

}  // namespace platform::wire
