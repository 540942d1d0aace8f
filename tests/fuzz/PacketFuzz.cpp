// The packet reader over a stream cut at fuzzer-chosen points: every message it yields
// must survive re-encoding, and encoding must be stable across a second round.
#include "FuzzTarget.h"

#include "platform/wire/Packet.h"
#include "platform/wire/PacketReader.h"
#include "platform/wire/WireError.h"

using namespace platform::wire;

namespace {

// Small limits make the fuzzer reach the size checks without megabyte inputs.
constexpr Limits kLimits{4096, 16384};

void RoundTrip(const Message& message) {
    EncodeOptions options;
    options.maxMessageSize = 0;
    std::vector<std::uint8_t> once;
    try {
        once = EncodePacket(message, options);
    } catch (const WireError&) {
        return;  // decodable but not encodable (a key over 255 bytes and the like) is allowed
    }
    const Message back = DecodePacket(once, Limits{once.size(), once.size() * 64 + 4096});
    finshot::fuzz::Check(back.controller == message.controller && back.action == message.action,
                         "envelope changed in a round trip");
    finshot::fuzz::Check(EncodePacket(back, options) == once, "encoding not stable");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // The first byte picks the chunk size the stream arrives in.
    const std::size_t chunk = 1 + data[0] % 64;
    const std::span<const std::uint8_t> stream(data + 1, size - 1);
    PacketReader reader(kLimits);
    try {
        for (std::size_t at = 0; at < stream.size(); at += chunk) {
            reader.Feed(stream.subspan(at, std::min(chunk, stream.size() - at)));
            while (auto message = reader.Next()) RoundTrip(*message);
        }
        finshot::fuzz::Check(reader.Buffered() <= kLimits.maxMessageSize + chunk, "reader holds more than a packet");
    } catch (const WireError&) {
    }
    return 0;
}
