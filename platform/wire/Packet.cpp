/*
 * Converts between a Message and the bytes of one packet. When reading, ReadFrame interprets the
 * prefix and checks the announced size, then DecodePayload inflates the payload if the header says
 * so and decodes the envelope; DecodePacket runs both on a buffer that must hold exactly one
 * packet. EncodePacket goes the other way and settles compression first, since the length field
 * describes the payload as sent.
 */
#include "platform/wire/Packet.h"

#include "platform/wire/Codec.h"
#include "platform/wire/Compression.h"
#include "platform/wire/WireError.h"

#include <string>

namespace platform::wire {

std::optional<Frame> ReadFrame(std::span<const std::uint8_t> bytes, const Limits& limits) {
    if (bytes.empty()) return std::nullopt;
    Frame f;
    f.header = bytes[0];
    if (f.header & header::kEncrypted) throw WireError("encrypted packets are not supported");
    const bool big = (f.header & header::kBigSize) != 0;
    f.prefixSize = big ? 5 : 3;
    if (bytes.size() < f.prefixSize) return std::nullopt;
    // Lengths are big-endian: the bytes 0x01 0x2C give a payload of 300 and, with the 3-byte
    // prefix, a total of 303.
    if (big)
        f.payloadSize = (std::size_t{bytes[1]} << 24) | (std::size_t{bytes[2]} << 16) | (std::size_t{bytes[3]} << 8) |
                        bytes[4];
    else
        f.payloadSize = (std::size_t{bytes[1]} << 8) | bytes[2];
    if (f.payloadSize == 0) throw WireError("packet with an empty payload");
    if (f.TotalSize() > limits.maxMessageSize)
        throw WireError("packet of " + std::to_string(f.TotalSize()) + " bytes exceeds the maximum message size of " +
                        std::to_string(limits.maxMessageSize));
    return f;
}

Message DecodePayload(const Frame& frame, std::span<const std::uint8_t> payload, const Limits& limits) {
    if (frame.header & header::kCompressed) {
        const std::vector<std::uint8_t> plain = Decompress(payload, limits.maxInflatedSize);
        return DecodeEnvelope(plain);
    }
    return DecodeEnvelope(payload);
}

Message DecodePacket(std::span<const std::uint8_t> packet, const Limits& limits) {
    const std::optional<Frame> frame = ReadFrame(packet, limits);
    // ReadFrame's nullopt means more bytes may follow; here the packet is already complete, so a
    // short prefix is an error as well.
    if (!frame || packet.size() < frame->TotalSize())
        throw WireError("truncated packet: " + std::to_string(packet.size()) + " bytes");
    if (packet.size() > frame->TotalSize())
        throw WireError(std::to_string(packet.size() - frame->TotalSize()) + " stray bytes after the packet");
    return DecodePayload(*frame, packet.subspan(frame->prefixSize), limits);
}

std::vector<std::uint8_t> EncodePacket(const Message& message, const EncodeOptions& options) {
    std::vector<std::uint8_t> payload = EncodeEnvelope(message);
    std::uint8_t head = header::kBinary;
    // The threshold is compared with the uncompressed envelope: at 1024, 1024 bytes go out as they
    // are and 1025 are compressed.
    if (payload.size() > options.compressionThreshold) {
        payload = Compress(payload);
        head |= header::kCompressed;
    }
    // The cap at 0xFFFF keeps a larger bigLengthAbove from choosing a 2-byte length that cannot
    // hold the size. With the default 65335, a payload of 65400 bytes gets the 4-byte form
    // although two bytes would do.
    const bool big = payload.size() > std::min<std::size_t>(options.bigLengthAbove, 0xFFFF);
    if (big) head |= header::kBigSize;
    const std::size_t total = payload.size() + (big ? 5 : 3);
    if (options.maxMessageSize != 0 && total > options.maxMessageSize)
        throw WireError("message size is too big: " + std::to_string(total) + " bytes, the limit is " +
                        std::to_string(options.maxMessageSize));
    if (payload.size() > 0xFFFFFFFFu) throw WireError("payload too large for a packet");

    std::vector<std::uint8_t> out;
    out.reserve(total);
    out.push_back(head);
    if (big)
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(payload.size() >> shift));
    else {
        out.push_back(static_cast<std::uint8_t>(payload.size() >> 8));
        out.push_back(static_cast<std::uint8_t>(payload.size()));
    }
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

}  // namespace platform::wire
