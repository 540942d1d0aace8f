/*
 * Tests how an encoded envelope becomes a packet, with a flag byte, a two- or four-byte length and
 * a plain or zlib payload, and how PacketReader cuts a byte stream back into messages.
 * OfEnvelopeSize hits an exact envelope size for the boundary checks, while Incompressible
 * supplies data that stays large after compression. EncodeOptions steer the sending side and
 * Limits bound the receiving side.
 */
#include "Hex.h"

#include "platform/wire/Packet.h"
#include "platform/wire/PacketReader.h"
#include "platform/wire/Replies.h"
#include "platform/wire/Requests.h"
#include "platform/wire/WireError.h"

#include <gtest/gtest.h>

using namespace platform::wire;
using platform::typed::Object;

namespace {

// An extension message whose encoded envelope is exactly `envelopeSize` bytes.
Message OfEnvelopeSize(std::size_t envelopeSize) {
    // Envelope {c, a, p: {"s": text}} costs 17 + 3 (p's count) + 3 (key) + 5 (type, length) bytes.
    const std::size_t overhead = 17 + 3 + 3 + 5;
    Object p;
    // The 17 is the object's id and count (3), c as a byte (5), a as a short (6) and p's key (3).
    // A size of 1024 therefore leaves 1024 - 28 = 996 letters; sizes below 28 would wrap the
    // unsigned subtraction. Text is used because a UTF string stops at 32767 bytes.
    p.PutText("s", std::string(envelopeSize - overhead, 'x'));
    return Message{1, 13, p};
}

Message Incompressible(std::size_t bytes) {
    std::vector<std::uint8_t> noise(bytes);
    // The fixed seed makes two calls with the same size return equal bytes, which the comparisons
    // below rely on. The top byte is taken because the low bits of such a generator repeat
    // quickly.
    std::uint32_t x = 12345;
    for (auto& b : noise) {
        x = x * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(x >> 24);
    }
    Object p;
    p.PutByteArray("b", noise);
    return Message{1, 13, p};
}

}  // namespace

TEST(WireFraming, CompressesOnlyAboveTheThreshold) {
    const auto at = EncodePacket(OfEnvelopeSize(1024));
    EXPECT_EQ(at[0], 0x80);
    EXPECT_EQ(at.size(), 1024u + 3);
    const auto above = EncodePacket(OfEnvelopeSize(1025));
    // 0xA0 is the plain 0x80 plus the compression bit 0x20.
    EXPECT_EQ(above[0], 0xA0);
    EXPECT_EQ(above[3], 0x78);  // a zlib stream
    EXPECT_EQ(DecodePacket(above).params, OfEnvelopeSize(1025).params);

    EncodeOptions never;
    never.compressionThreshold = SIZE_MAX;
    EXPECT_EQ(EncodePacket(OfEnvelopeSize(5000), never)[0], 0x80);
}

TEST(WireFraming, FourByteLengthAbove65335) {
    EncodeOptions plain;
    plain.compressionThreshold = SIZE_MAX;
    // A maximum of 0 switches the size check off.
    plain.maxMessageSize = 0;
    const auto small = EncodePacket(OfEnvelopeSize(65335), plain);
    EXPECT_EQ(small[0], 0x80);
    EXPECT_EQ(small.size(), 65335u + 3);
    const auto big = EncodePacket(OfEnvelopeSize(65336), plain);
    // Bit 0x08 announces a four-byte length. 65336 is 0xff38 and would still fit in two bytes, so
    // the switch follows the threshold and not the need for space.
    EXPECT_EQ(big[0], 0x88);
    EXPECT_EQ(ToHex({big.begin() + 1, big.begin() + 5}), "00 00 ff 38");
    EXPECT_EQ(DecodePacket(big, Limits{1 << 20, 1 << 20}).params, OfEnvelopeSize(65336).params);

    // Compressed and big at once.
    const auto both = EncodePacket(Incompressible(100000), EncodeOptions{1024, 0, kBigLengthAbove});
    // 0x80 + 0x20 + 0x08: the noise is still above the big-length threshold after compression.
    EXPECT_EQ(both[0], 0xA8);
    EXPECT_EQ(DecodePacket(both, Limits{1 << 20, 1 << 20}).params, Incompressible(100000).params);
}

TEST(WireFraming, RefusesToSendOverTheMaximumMessageSize) {
    EncodeOptions opts;
    opts.compressionThreshold = SIZE_MAX;
    opts.maxMessageSize = kHandshakeMaxMessageSize;
    // The limit counts the header too: an envelope of maximum - 3 plus 3 header bytes lands
    // exactly on it, and one byte more fails.
    EXPECT_NO_THROW(EncodePacket(OfEnvelopeSize(kHandshakeMaxMessageSize - 3), opts));
    EXPECT_THROW(EncodePacket(OfEnvelopeSize(kHandshakeMaxMessageSize - 2), opts), WireError);
    // The limit applies after compression.
    opts.compressionThreshold = 1024;
    EXPECT_NO_THROW(EncodePacket(OfEnvelopeSize(50000), opts));
}

TEST(WireFraming, HeaderBitsTheProtocolIgnores) {
    // Neither a missing binary bit nor the tunnelling bit stops decoding.
    auto packet = EncodePacket(PingPong());
    packet[0] = 0x00;
    EXPECT_EQ(DecodePacket(packet).action, 29);
    packet[0] = 0x90;
    EXPECT_EQ(DecodePacket(packet).action, 29);
}

TEST(WireStreamReader, SplitsAndJoinsPacketsAnyWay) {
    Object big;
    big.PutUtfString("s", std::string(3000, 'f'));
    // The mix covers a tiny packet, a compressed one, one with a four-byte length and a small one
    // behind it.
    const std::vector<Message> sent = {PingPong(), ExtensionResponse("fish_die", big, 7),
                                       Incompressible(70000), JoinRoomRequest("lobby")};
    std::vector<std::uint8_t> stream;
    for (const auto& m : sent) {
        const auto p = EncodePacket(m, EncodeOptions{1024, 0, kBigLengthAbove});
        stream.insert(stream.end(), p.begin(), p.end());
    }

    // A chunk of 1 splits headers and lengths, while the whole stream at once makes Next() return
    // several messages after a single Feed.
    for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{4096}, stream.size()}) {
        PacketReader reader(Limits{1 << 20, 1 << 20});
        std::vector<Message> got;
        for (std::size_t at = 0; at < stream.size(); at += chunk) {
            const std::size_t n = std::min(chunk, stream.size() - at);
            reader.Feed({stream.data() + at, n});
            while (auto m = reader.Next()) got.push_back(std::move(*m));
        }
        // This must be an ASSERT, since the loop below indexes got by the positions of sent.
        ASSERT_EQ(got.size(), sent.size()) << "chunk " << chunk;
        for (std::size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(got[i].controller, sent[i].controller);
            EXPECT_EQ(got[i].action, sent[i].action);
            EXPECT_EQ(got[i].params, sent[i].params) << "chunk " << chunk << " message " << i;
        }
        EXPECT_EQ(reader.Buffered(), 0u);
    }
}
