#pragma once
// Cuts a TCP byte stream into messages: packets back to back, arriving in any split.
#include "platform/wire/Limits.h"
#include "platform/wire/Message.h"
#include "platform/wire/Packet.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform::wire {

class PacketReader {
public:
    explicit PacketReader(Limits limits = {}) : limits_(limits) {}

    void SetLimits(Limits limits) { limits_ = limits; }
    const Limits& limits() const { return limits_; }

    void Feed(std::span<const std::uint8_t> bytes);
    // The next complete message, or nullopt until more bytes arrive. Throws WireError for a
    // broken stream; the reader is then unusable and the connection should be closed. A
    // packet announcing more than the maximum message size fails as soon as its length is
    // read, so the buffer never holds more than one allowed packet plus one read.
    std::optional<Message> Next();

    std::size_t Buffered() const { return buffer_.size() - start_; }

private:
    Limits limits_;
    std::vector<std::uint8_t> buffer_;
    std::size_t start_ = 0;  // consumed bytes at the front, dropped lazily
    bool broken_ = false;
};

}  // namespace platform::wire
