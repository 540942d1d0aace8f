// What no well-behaved client sends: the server closes that one connection with a clear
// log line, answers malformed requests without dropping the session, and stays up.
#include "RawClient.h"
#include "TestServer.h"

#include "platform/log/Log.h"
#include "platform/wire/Actions.h"
#include "platform/wire/Codec.h"
#include "platform/wire/Compression.h"
#include "platform/wire/ErrorCodes.h"
#include "platform/wire/Replies.h"

using namespace finshot::server;
using namespace finshot::server::testing;
namespace wire = platform::wire;
using platform::typed::Object;

namespace {

// Puts a packet header before the payload: the header byte, then the payload size with its high
// byte first. Bit 0x08 of the header picks a four-byte size, otherwise two bytes are written. The
// other bits are copied as given and change nothing here, so a caller that passes 0xA0 must
// compress the payload itself. With the default header, a 14-byte payload starts 80 00 0E.
std::vector<std::uint8_t> Framed(const std::vector<std::uint8_t>& payload, std::uint8_t header = 0x80) {
    std::vector<std::uint8_t> out{header};
    if (header & 0x08)
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(payload.size() >> shift));
    else {
        // Two bytes hold sizes up to 65,535. A larger payload needs 0x08 in the header, because
        // only the low 16 bits are written here.
        out.push_back(static_cast<std::uint8_t>(payload.size() >> 8));
        out.push_back(static_cast<std::uint8_t>(payload.size()));
    }
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// Takes ints so that values such as 0xFF can be listed without a cast. Each one keeps only its low
// eight bits.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> b) {
    std::vector<std::uint8_t> out;
    for (int x : b) out.push_back(static_cast<std::uint8_t>(x));
    return out;
}

// The handshake envelope with its "c" byte replaced.
std::vector<std::uint8_t> EnvelopeWithController(int controller) {
    auto payload = wire::EncodeEnvelope(wire::HandshakeRequest("1.8.6", "raw"));
    payload[10] = static_cast<std::uint8_t>(controller);  // 12 00 03 | 00 01 63 02 <c>
    return payload;
}

// Runs the whole normal path on a new connection: account, token, sign-in, then a coin request
// that must be answered. A false result can come from any of these steps.
bool FullSignInWorks(TestServer& s) {
    // Static, so the count goes on across calls. Repeated checks against one server use player1,
    // player2 and so on, and never add the same account twice.
    static int next = 0;
    const std::string name = "player" + std::to_string(++next);
    const std::string token = s.storage.AddAccount(name, 10);
    Player p;
    const auto res = p.SignIn(s.tcp(), name, token);
    return res && res->GetInt("message_code") == 1 && p.SendUser("get_coin", name) && p.WaitCommand("update_coin");
}

}  // namespace

TEST(GameServerHostileInput, BrokenStreamsCloseThatConnectionOnly) {
    finshot::log::Capture log;  // before the server: sinks must not change while it logs
    TestServer s;
    // Each row is sent as raw bytes. The oversized length claims 0x7FFFFFFF bytes and sends one,
    // so the server has to refuse it on the length alone. The object count claims 65,535 fields
    // where the bytes hold one. The bomb is 8 MiB of zeros that travel as a small packet, so its
    // size shows only when it is unpacked.
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        // Set where a valid handshake must come first. Without it the encrypted ping or the zlib
        // cases could be refused just for arriving before the handshake.
        bool handshakeFirst;
    } cases[] = {
        {"an HTTP request on the TCP port", {'G', 'E', 'T', ' ', '/', ' ', 'H', 'T', 'T', 'P', '/', '1', '.', '1', '\r', '\n', '\r', '\n'}, false},
        {"the encrypted flag", Framed(wire::EncodeEnvelope(wire::PingPong()), 0xC0), true},
        {"an empty payload", Bytes({0x80, 0x00, 0x00}), false},
        {"a length above the maximum message size", Bytes({0x88, 0x7F, 0xFF, 0xFF, 0xFF, 0x12}), false},
        {"an unknown type id", Framed(Bytes({0x12, 0x00, 0x01, 0x00, 0x01, 0x63, 0x15, 0x00})), false},
        {"an object count beyond its bytes", Framed(Bytes({0x12, 0xFF, 0xFF, 0x00, 0x01, 0x63, 0x02, 0x00})), false},
        {"an envelope without p", Framed(Bytes({0x12, 0x00, 0x02, 0x00, 0x01, 0x63, 0x02, 0x00, 0x00, 0x01, 0x61, 0x03, 0x00, 0x00})), false},
        {"controller 7", Framed(EnvelopeWithController(7)), false},
        {"a corrupt zlib stream", Framed(Bytes({0x78, 0x9c, 0xff, 0xff, 0x00, 0x01}), 0xA0), true},
        {"a zlib bomb", Framed(wire::Compress(std::vector<std::uint8_t>(8 << 20, 0)), 0xA8), true},
        {"a request before the handshake", wire::EncodePacket(wire::ExtensionRequest("get_coin", Object{})), false},
    };
    // All cases share one server, so harm done by an earlier case would also show in the later
    // ones.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RawClient raw(s.tcp());
        if (c.handshakeFirst) raw.Handshake();
        raw.SendBytes(c.bytes);
        EXPECT_TRUE(raw.ClosedByServer());
        // The client's own port ties the log line to this connection, since the sign-in checks use
        // other ports. The client's end of the socket stays open, so the port can still be read
        // after the server has closed.
        EXPECT_TRUE(log.Contains("warning game: closing tcp 127.0.0.1:" + std::to_string(raw.LocalPort()) + ": "));
        EXPECT_TRUE(FullSignInWorks(s));
    }
}

TEST(GameServerHostileInput, ProtocolEdgesTheClientUsesAreAccepted) {
    TestServer s;
    RawClient raw(s.tcp());
    // A 4-byte length on a small payload, as the client sends above 65 335 bytes.
    raw.SendBytes(Framed(wire::EncodeEnvelope(wire::HandshakeRequest("1.8.6", "raw")), 0x88));
    // The answer shows that the four-byte length was accepted although the payload would fit in
    // two bytes.
    const auto hello = raw.Next();
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->params.GetUtfString("tk").size(), 32u);
    EXPECT_EQ(hello->params.GetInt("ct"), 1024);
    EXPECT_EQ(hello->params.GetInt("ms"), 500000);
    // A compressed ping, and two packets in one write.
    raw.SendBytes(Framed(wire::Compress(wire::EncodeEnvelope(wire::PingPong())), 0xA0));
    // Both packets leave in a single write, so the server has to split them by their lengths
    // instead of treating one read as one packet.
    auto two = wire::EncodePacket(wire::PingPong());
    const auto second = wire::EncodePacket(wire::PingPong());
    two.insert(two.end(), second.begin(), second.end());
    raw.SendBytes(two);
    // One compressed ping and two joined ones make three answers.
    for (int i = 0; i < 3; ++i) {
        const auto pong = raw.Next();
        ASSERT_TRUE(pong) << i;
        EXPECT_EQ(pong->action, wire::action::kPingPong);
    }
}

TEST(GameServerHostileInput, MalformedRequestsAreAnsweredAndTheSessionLives) {
    TestServer s;
    RawClient raw(s.tcp());
    raw.Handshake();
    // Sends one request and takes the very next message as its answer, so any pushed message must
    // be read before this is called. The answer repeats the request's action, with a short code in
    // "ec" and a string array in "ep". The ASSERT leaves only the lambda, so the test goes on
    // after a missing reply.
    auto expectError = [&](const wire::Message& request, int code) {
        raw.Send(request);
        const auto reply = raw.Next();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->action, request.action);
        EXPECT_EQ(reply->params.GetShort("ec"), code);
        EXPECT_EQ(reply->params.TypeOf("ep"), platform::typed::Type::UtfStringArray);
    };
    expectError(wire::LoginRequest("Atlantis", "alice01", ""), wire::error_code::kZoneNotFound);
    expectError(wire::LoginRequest("Lagoonia", "bad\nname", ""), 2);
    expectError(wire::LoginRequest("Lagoonia", std::string(300, 'a'), ""), 2);

    // The same connection logs in normally after three refusals, so a refused login does not use
    // up the session.
    raw.Send(wire::LoginRequest("Lagoonia", "alice01", ""));
    ASSERT_EQ(raw.Next()->action, wire::action::kLogin);
    expectError(wire::LoginRequest("Lagoonia", "alice01", ""), wire::error_code::kAlreadyLoggedIn);
    expectError(wire::JoinRoomRequest("no such room"), wire::error_code::kRoomNotFound);
    expectError(wire::JoinRoomRequest(12345), wire::error_code::kRoomNotFound);
    raw.Send(wire::JoinRoomRequest("lobby"));
    ASSERT_EQ(raw.Next()->action, wire::action::kJoinRoom);
    // Joining the lobby is followed by this push. It has to be read here, or the next expectError
    // would take it for its answer.
    ASSERT_EQ(raw.Next()->params.GetUtfString("c"), "get_token");
    expectError(wire::JoinRoomRequest("lobby"), wire::error_code::kAlreadyInRoom);

    // Extension requests of the wrong shape are dropped; the ping after them still comes back.
    Object numericName;
    // The command name "c" is a number here. The message is built by hand because ExtensionRequest
    // takes the name as a string.
    numericName.PutInt("c", 5).PutInt("r", -1).PutObject("p", Object{});
    raw.Send(wire::Message{1, 13, numericName});
    raw.Send(wire::ExtensionRequest("", Object{}));
    raw.Send(wire::ExtensionRequest("get_coin", Object{}, 999));  // a room the user is not in
    Object noParams;
    noParams.PutUtfString("c", "sent_token").PutInt("r", -1).PutUtfString("p", "not an object");
    raw.Send(wire::Message{1, 13, noParams});
    raw.Send(wire::Message{0, 555, Object{}});  // an unsupported system request
    raw.Send(wire::PingPong());
    // Five odd requests went out before the ping. Messages come back in order, so finding this
    // answer first and the pong second proves that the other four got no reply.
    std::optional<wire::Message> m = raw.Next();
    ASSERT_TRUE(m);
    // "sent_token" with params that are not an object is a token check without a token.
    EXPECT_EQ(m->params.GetUtfString("c"), "res_sent_token");
    EXPECT_EQ(m->params.GetObject("p").GetInt("message_code"), 0);
    m = raw.Next();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->action, wire::action::kPingPong);
}

TEST(GameServerHostileInput, LoginJoinLeaveAndLogoutAsTheMinimalServer) {
    GameServerOptions o = TestOptions();
    // One lobby place for two sessions: the second join below can succeed only if the first did
    // not take the place.
    o.lobbyCapacity = 1;
    TestServer s(o);
    RawClient a(s.tcp()), b(s.tcp());
    a.Handshake();
    b.Handshake();

    a.Send(wire::LoginRequest("Lagoonia", "", ""));
    const auto login = a.Next();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->params.GetUtfString("un").rfind("Guest#", 0), 0u);  // a name is made up
    // Kept to check that the later exit notice names this same user.
    const std::int32_t id = login->params.GetInt("id");
    ASSERT_EQ(login->params.GetArray("rl").Size(), 1u);
    a.Send(wire::JoinRoomRequest("lobby"));
    const auto join = a.Next();
    ASSERT_TRUE(join && join->params.HasKey("r"));
    const std::int32_t lobby = join->params.GetArray("r").GetInt(0);
    a.Next();  // get_token

    // A session without a checked token takes no lobby place (see UntrustedSessionsTest).
    b.Send(wire::LoginRequest("Lagoonia", "bobby01", ""));
    b.Next();
    b.Send(wire::JoinRoomRequest("lobby"));
    const auto joined = b.Next();
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->action, wire::action::kJoinRoom);
    EXPECT_FALSE(joined->params.HasKey("ec"));

    a.Send(wire::LeaveRoomRequest());
    // This must be the exit notice itself. Had b's join been announced to a, that message would be
    // read here instead.
    const auto left = a.Next();
    ASSERT_TRUE(left);
    EXPECT_EQ(left->action, wire::action::kUserExitRoom);
    EXPECT_EQ(left->params.GetInt("r"), lobby);
    EXPECT_EQ(left->params.GetInt("u"), id);

    a.Send(wire::LogoutRequest());
    const auto out = a.Next();
    ASSERT_TRUE(out);
    EXPECT_EQ(out->action, wire::action::kLogout);
    EXPECT_EQ(out->params.GetUtfString("zn"), "Lagoonia");
}

TEST(GameServerHostileInput, SilentConnectionsAreClosedAfterTheHandshakeTimeout) {
    GameServerOptions o = TestOptions();
    // Far shorter than the 3 s that ClosedByServer waits by default, so the close falls well
    // within the wait.
    o.handshakeTimeout = 200ms;
    finshot::log::Capture log;
    TestServer s(o);
    RawClient raw(s.tcp());
    EXPECT_TRUE(raw.ClosedByServer());
    EXPECT_TRUE(log.Contains("no handshake within 200 ms"));
}

// Lobby members are not listed to each other, so a join costs the lobby nothing per member
// (game rooms still tell their players: see RoomPlayTest).
TEST(GameServerHostileInput, LobbyMembersAreNotListedToEachOther) {
    TestServer s;
    const std::string alice = s.storage.AddAccount("alice01", 100);
    const std::string bob = s.storage.AddAccount("bobby01", 100);
    Player a;
    ASSERT_EQ(a.SignIn(s.tcp(), "alice01", alice)->GetInt("message_code"), 1);
    {
        // The block keeps b connected while both views are checked, then ends b before a's list is
        // read once more.
        Player b;
        ASSERT_EQ(b.SignIn(s.tcp(), "bobby01", bob)->GetInt("message_code"), 1);
        EXPECT_EQ(b.client.GetRoomByName("lobby")->users.size(), 1u);
        // Passing means waiting out the full 300 ms, because the absence of an event can only be
        // seen by letting time pass.
        EXPECT_FALSE(a.Wait(gc::EventType::UserEnterRoom, "", 300ms));
    }
    EXPECT_EQ(a.client.GetRoomByName("lobby")->users.size(), 1u);
}
