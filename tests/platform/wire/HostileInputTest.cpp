// Broken and hostile packets: each must end in a WireError, never a crash, a hang or a huge
// allocation.
#include "Hex.h"

#include "platform/wire/Compression.h"
#include "platform/wire/Packet.h"
#include "platform/wire/PacketReader.h"
#include "platform/wire/WireError.h"

#include <gtest/gtest.h>

#include <zlib.h>

using namespace platform::wire;

namespace {

// Writes header and length around the payload without checking either. The flags are claims made
// by the caller: 0xA0 does not compress anything, it just says that the payload is compressed.
std::vector<std::uint8_t> Framed(std::vector<std::uint8_t> payload, std::uint8_t header = 0x80) {
    std::vector<std::uint8_t> out{header};
    if (header & 0x08) {
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(payload.size() >> shift));
    } else {
        // Big-endian, high byte first; the casts keep the low eight bits. A payload of 300 bytes
        // (0x012c) gives 01 2c.
        out.push_back(static_cast<std::uint8_t>(payload.size() >> 8));
        out.push_back(static_cast<std::uint8_t>(payload.size()));
    }
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// An envelope c=0 a=0 whose p is the object body given in hex ("00 01 ..." = count, entries).
std::vector<std::uint8_t> WithParams(const std::string& bodyHex) {
    return FromHex("12 00 03 00 01 63 02 00 00 01 61 03 00 00 00 01 70 12 " + bodyHex);
}

// p = {"k": <value given in hex>}
std::vector<std::uint8_t> WithValue(const std::string& valueHex) { return WithParams("00 01 00 01 6b " + valueHex); }

std::vector<std::uint8_t> Concat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Lets the cases pick the container through windowBits: -15 writes raw deflate without a header,
// and 31 (15 + 16) writes gzip. The decoder must refuse both, as it expects a zlib stream.
std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& data, int windowBits) {
    z_stream zs{};
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound covers the worst case for the whole input, so the single Z_FINISH call below
    // has room to complete.
    std::vector<std::uint8_t> out(deflateBound(&zs, data.size()) + 32);
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// Repeats "array with one element" depth times and closes with a null. Depth 2 gives 11 00 01 11
// 00 01 00. Building the bytes flat avoids the encoder, which would refuse deep nesting itself.
std::vector<std::uint8_t> NestedArrays(int depth) {
    std::vector<std::uint8_t> v;
    for (int i = 0; i < depth; ++i) v.insert(v.end(), {0x11, 0x00, 0x01});
    v.push_back(0x00);
    return v;
}

struct HostileCase {
    const char* name;
    std::vector<std::uint8_t> packet;
};

std::vector<HostileCase> Cases() {
    const auto good = WithParams("00 00");
    const std::vector<std::uint8_t> bomb(400000, 0);  // deflates to a few hundred bytes
    // The length is honest, 0x00061a80 = 400000, so the packet is at fault for its inflated size
    // and not for a lying count.
    const auto bombPayload = Concat(WithValue("0a 00 06 1a 80"), bomb);  // byte array of 400 000 bytes
    std::vector<std::uint8_t> truncatedZlib = Compress(good);
    // A zlib stream ends in a four-byte checksum, so this cut leaves the compressed data whole and
    // the checksum incomplete.
    truncatedZlib.resize(truncatedZlib.size() - 3);
    std::vector<std::uint8_t> trailingZlib = Compress(good);
    trailingZlib.push_back(0);
    // Each entry breaks one rule and keeps the rest well formed, so that it reaches the check it
    // is named after. The lying counts promise far more than follows, such as 7f ff ff ff for a
    // byte array with one byte, and must be rejected before memory is reserved for them.
    return {
        {"empty payload", Framed({})},
        {"payload shorter than declared", [&] {
             // Raises the low length byte from 20 to 24 while the payload stays at 20 bytes.
             auto p = Framed(good);
             p[2] += 4;
             return p;
         }()},
        {"declared length beyond the maximum", FromHex("88 7f ff ff ff 12")},
        {"encrypted flag", Framed(good, 0xC0)},
        {"payload is not an object", Framed(FromHex("04 00 00 00 01"))},
        {"bytes after the envelope", Framed(Concat(good, {0x00}))},
        {"unknown type id", Framed(WithValue("15"))},
        {"type id 255", Framed(WithValue("ff"))},
        {"class type 19", Framed(WithValue("13 00 00"))},
        {"bool byte 2", Framed(WithValue("01 02"))},
        {"truncated int", Framed(WithValue("04 00 00"))},
        {"utf length beyond the payload", Framed(WithValue("08 00 40 61 62"))},
        {"utf length negative as i16", Framed(WithValue("08 80 00"))},
        {"text length lies", Framed(WithValue("14 00 10 00 00 61"))},
        {"text length negative", Framed(WithValue("14 ff ff ff ff"))},
        {"byte array length lies", Framed(WithValue("0a 7f ff ff ff 00"))},
        {"int array count lies", Framed(WithValue("0c ff ff 00 00 00 01"))},
        {"string array count lies", Framed(WithValue("10 ff ff 00 00"))},
        {"array count negative", Framed(WithValue("11 80 00"))},
        {"array count lies", Framed(WithValue("11 7f ff 00"))},
        {"object count lies", Framed(WithParams("ff ff 00 01 6b 00"))},
        {"key longer than 255", Framed(WithParams([] {
             // The key length 01 00 is 256 and 256 letters do follow, so nothing but the limit on
             // key length is broken.
             std::string body = "00 01 01 00";
             for (int i = 0; i < 256; ++i) body += " 6b";
             return body + " 00";
         }()))},
        {"invalid UTF-8 in a string", Framed(WithValue("08 00 02 c3 28"))},
        {"overlong UTF-8", Framed(WithValue("08 00 02 c0 af"))},
        {"UTF-16 surrogate in UTF-8", Framed(WithValue("08 00 03 ed a0 80"))},
        {"invalid UTF-8 in a key", Framed(WithParams("00 01 00 01 ff 00"))},
        {"invalid UTF-8 in text", Framed(WithValue("14 00 00 00 01 80"))},
        {"nesting too deep", Framed(Concat(WithParams("00 01 00 01 6b"), NestedArrays(200)))},
        {"envelope without c", Framed(FromHex("12 00 02 00 01 61 03 00 00 00 01 70 12 00 00"))},
        {"envelope without a", Framed(FromHex("12 00 02 00 01 63 02 00 00 01 70 12 00 00"))},
        {"envelope without p", Framed(FromHex("12 00 02 00 01 63 02 00 00 01 61 03 00 00"))},
        {"envelope p not an object", Framed(FromHex("12 00 03 00 01 63 02 00 00 01 61 03 00 00 00 01 70 04 00 00 00 00"))},
        {"envelope c a string", Framed(FromHex("12 00 03 00 01 63 08 00 01 30 00 01 61 03 00 00 00 01 70 12 00 00"))},
        {"controller 2", Framed(FromHex("12 00 03 00 01 63 02 02 00 01 61 03 00 00 00 01 70 12 00 00"))},
        {"action beyond a short", Framed(FromHex("12 00 03 00 01 63 02 00 00 01 61 04 00 01 00 00 00 01 70 12 00 00"))},
        {"compressed garbage", Framed(FromHex("78 9c de ad be ef"), 0xA0)},
        {"raw deflate", Framed(Deflate(good, -15), 0xA0)},
        {"gzip", Framed(Deflate(good, 31), 0xA0)},
        {"truncated zlib stream", Framed(truncatedZlib, 0xA0)},
        {"bytes after the zlib stream", Framed(trailingZlib, 0xA0)},
        {"zip bomb", Framed(Compress(bombPayload), 0xA0)},
    };
}

}  // namespace

TEST(WireHostileInput, WholePacketsFailCleanly) {
    Limits limits;
    // Well above the small fixtures and well below the 400000 bytes that the bomb inflates to.
    limits.maxMessageSize = 100000;
    limits.maxInflatedSize = 100000;
    for (const auto& c : Cases()) {
        try {
            DecodePacket(c.packet, limits);
            // ADD_FAILURE does not stop the loop, so one run reports every case that decodes. An
            // exception of another type is not caught here and fails the test.
            ADD_FAILURE() << c.name << " decoded";
        } catch (const WireError& e) {
            // Setting SHOW_REASONS prints the message of each error, which shows whether a case
            // fails for the reason in its name.
            if (std::getenv("SHOW_REASONS")) std::printf("%-40s %s\n", c.name, e.what());
        }
    }
    // The fixtures are sound apart from their fault: the same framing with a good payload decodes.
    EXPECT_NO_THROW(DecodePacket(Framed(WithParams("00 00")), limits));
    EXPECT_NO_THROW(DecodePacket(Framed(Compress(WithParams("00 00")), 0xA0), limits));
    // Fifty levels pass where the table's 200 fail, so that case is refused for its depth and not
    // for its shape.
    EXPECT_NO_THROW(DecodePacket(Framed(Concat(WithParams("00 01 00 01 6b"), NestedArrays(50))), limits));
}

TEST(WireHostileInput, StreamReaderFailsCleanlyOnEveryCase) {
    Limits limits;
    limits.maxMessageSize = 100000;
    limits.maxInflatedSize = 100000;
    for (const auto& c : Cases()) {
        // A stream reader can't tell a short payload from one still on its way, so Next() has no
        // error to throw here.
        if (std::string(c.name) == "payload shorter than declared") continue;  // on a stream it just waits
        PacketReader reader(limits);
        reader.Feed(c.packet);
        EXPECT_THROW(reader.Next(), WireError) << c.name;
        // After a bad packet the start of the next one is unknown, so the reader must keep failing
        // and not try to resume.
        EXPECT_THROW(reader.Next(), WireError) << c.name << " (stays failed)";
    }
}

TEST(WireHostileInput, OversizedLengthFailsBeforeThePayloadArrives) {
    PacketReader reader(Limits{1000, 1000});
    // 0x0400 is 1024, over the limit of 1000. The header alone must be enough to refuse it, before
    // any payload is buffered.
    reader.Feed(FromHex("80 04 00"));  // announces 1024 payload bytes
    EXPECT_THROW(reader.Next(), WireError);
}

TEST(WireHostileInput, MaximumMessageSizeIsInclusive) {
    const auto packet = Framed(WithParams("00 00"));
    // The limit includes the header: 20 payload bytes plus 3 make 23, which passes, while 22 does
    // not.
    EXPECT_NO_THROW(DecodePacket(packet, Limits{packet.size(), 1000}));
    EXPECT_THROW(DecodePacket(packet, Limits{packet.size() - 1, 1000}), WireError);
}
