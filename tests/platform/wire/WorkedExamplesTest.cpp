// Every worked example of the protocol notes, byte for byte, both ways.
#include "Hex.h"

#include "platform/wire/Packet.h"
#include "platform/wire/Replies.h"
#include "platform/wire/Requests.h"

#include <gtest/gtest.h>

using namespace platform::wire;
using platform::typed::Object;

namespace {

// Ties a message made by a builder to the exact bytes it must have on the wire.
struct Example {
    const char* name;
    Message message;
    const char* hex;
};

std::vector<Example> Examples() {
    Object username;
    username.PutUtfString("username", "alice");
    // To read one, take ping-pong: 80 is the header and 00 14 the length, 20 bytes. 12 00 03 opens
    // an object of three entries: c is a byte 0, a is the short 00 1d = 29, and p is an empty
    // object. ExtensionRequest without a room sends r as ff ff ff ff, which is -1, while
    // ExtensionResponse leaves r out.
    return {
        {"extension request get_coin", ExtensionRequest("get_coin", username),
         "80 00 42 12 00 03 00 01 63 02 01 00 01 61 03 00 0d 00 01 70 12 00 03 00 01 63 "
         "08 00 08 67 65 74 5f 63 6f 69 6e 00 01 72 04 ff ff ff ff 00 01 70 12 00 01 00 "
         "08 75 73 65 72 6e 61 6d 65 08 00 05 61 6c 69 63 65"},
        {"extension push get_token", ExtensionResponse("get_token", {}),
         "80 00 29 12 00 03 00 01 63 02 01 00 01 61 03 00 0d 00 01 70 12 00 02 "
         "00 01 63 08 00 09 67 65 74 5f 74 6f 6b 65 6e 00 01 70 12 00 00"},
        {"handshake request", HandshakeRequest("1.8.6", "JavaScript"),
         "80 00 32 12 00 03 00 01 63 02 00 00 01 61 03 00 00 00 01 70 12 00 02 00 03 61 70 69 08 00 05 31 2e 38 "
         "2e 36 00 02 63 6c 08 00 0a 4a 61 76 61 53 63 72 69 70 74"},
        {"handshake reply", HandshakeReply("5f0e", 1024, 500000),
         "80 00 31 12 00 03 00 01 63 02 00 00 01 61 03 00 00 00 01 70 12 00 03 00 02 74 6b 08 00 04 35 66 30 65 00 "
         "02 63 74 04 00 00 04 00 00 02 6d 73 04 00 07 a1 20"},
        {"login", LoginRequest("Lagoonia", "alice", ""),
         "80 00 36 12 00 03 00 01 63 02 00 00 01 61 03 00 01 00 01 70 12 00 03 00 02 7a 6e 08 00 08 4c 61 67 6f 6f "
         "6e 69 61 00 02 75 6e 08 00 05 61 6c 69 63 65 00 02 70 77 08 00 00"},
        {"join room lobby", JoinRoomRequest("lobby"),
         "80 00 1f 12 00 03 00 01 63 02 00 00 01 61 03 00 04 00 01 70 12 00 01 00 01 6e 08 00 05 6c 6f 62 62 79"},
        {"ping-pong", PingPong(), "80 00 14 12 00 03 00 01 63 02 00 00 01 61 03 00 1d 00 01 70 12 00 00"},
    };
}

}  // namespace

TEST(WireWorkedExamples, EncodeByteForByte) {
    // The expected text also goes through FromHex and ToHex, so spacing in the literals doesn't
    // matter and a mismatch prints as readable hex.
    for (const auto& e : Examples()) EXPECT_EQ(ToHex(EncodePacket(e.message)), ToHex(FromHex(e.hex))) << e.name;
}

TEST(WireWorkedExamples, DecodeToTheSameMessage) {
    for (const auto& e : Examples()) {
        // Decodes the written-out bytes and not the encoder's output, so a mistake shared by
        // encoder and decoder can't cancel itself out.
        const Message m = DecodePacket(FromHex(e.hex));
        EXPECT_EQ(m.controller, e.message.controller) << e.name;
        EXPECT_EQ(m.action, e.message.action) << e.name;
        EXPECT_EQ(m.params, e.message.params) << e.name;
    }
}

TEST(WireWorkedExamples, ExtensionRequestFieldsReadBack) {
    // Relies on get_coin staying the first entry of Examples().
    const Message m = DecodePacket(FromHex(Examples()[0].hex));
    EXPECT_EQ(m.params.GetUtfString("c"), "get_coin");
    EXPECT_EQ(m.params.GetInt("r"), -1);
    EXPECT_EQ(m.params.GetObject("p").GetUtfString("username"), "alice");
}
