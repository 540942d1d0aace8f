#pragma once
// Packet framing (protocol.md section 2): header byte, 2- or 4-byte length, payload.
#include "platform/wire/Limits.h"
#include "platform/wire/Message.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform::wire {

namespace header {
inline constexpr std::uint8_t kBinary = 0x80;
inline constexpr std::uint8_t kEncrypted = 0x40;
inline constexpr std::uint8_t kCompressed = 0x20;
inline constexpr std::uint8_t kBlueBox = 0x10;
inline constexpr std::uint8_t kBigSize = 0x08;
}  // namespace header

// What the first bytes of a packet say about it.
struct Frame {
    std::uint8_t header = 0;
    std::size_t prefixSize = 0;   // header byte plus length field
    std::size_t payloadSize = 0;  // bytes after the length field
    std::size_t TotalSize() const { return prefixSize + payloadSize; }
};

// Reads a frame's prefix from the start of `bytes`: nullopt while it is incomplete. Throws
// WireError for an encrypted packet or one larger than limits.maxMessageSize, before any of
// its payload has to be buffered.
std::optional<Frame> ReadFrame(std::span<const std::uint8_t> bytes, const Limits& limits);

// The message in a frame's payload (inflated first when the frame says so). Throws WireError.
Message DecodePayload(const Frame& frame, std::span<const std::uint8_t> payload, const Limits& limits);

// One whole packet, exactly; throws WireError.
Message DecodePacket(std::span<const std::uint8_t> packet, const Limits& limits = {});

// The packet for a message: compressed when the envelope is larger than the threshold, a
// 4-byte length when the payload is larger than bigLengthAbove. Throws WireError when the
// packet would exceed options.maxMessageSize or the message cannot be encoded.
std::vector<std::uint8_t> EncodePacket(const Message& message, const EncodeOptions& options = {});

}  // namespace platform::wire
