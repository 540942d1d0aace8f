/*
 * Collects stream bytes in Feed and hands them out as messages from Next, which is to be called
 * until it returns nullopt because one read can complete several packets.
 */
#include "platform/wire/PacketReader.h"

#include "platform/wire/WireError.h"

namespace platform::wire {

void PacketReader::Feed(std::span<const std::uint8_t> bytes) {
    // Erasing moves the remaining bytes to the front, so it waits until the consumed part is at
    // least half the buffer: with 600 of 1000 bytes consumed, 400 are moved.
    if (start_ > 0 && start_ >= buffer_.size() / 2) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
        start_ = 0;
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

std::optional<Message> PacketReader::Next() {
    if (broken_) throw WireError("stream already failed");
    try {
        const std::span<const std::uint8_t> pending(buffer_.data() + start_, buffer_.size() - start_);
        const std::optional<Frame> frame = ReadFrame(pending, limits_);
        if (!frame || pending.size() < frame->TotalSize()) return std::nullopt;
        Message m = DecodePayload(*frame, pending.subspan(frame->prefixSize, frame->payloadSize), limits_);
        start_ += frame->TotalSize();
        if (start_ == buffer_.size()) {
            buffer_.clear();
            start_ = 0;
        }
        return m;
    } catch (const WireError&) {
        broken_ = true;
        throw;
    }
}

}  // namespace platform::wire
