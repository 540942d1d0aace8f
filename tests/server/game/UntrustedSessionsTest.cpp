// What a crowd of hostile connections can cost: sessions without a checked token hold no
// lobby place, are shown to nobody and must pass the check in time; stalled packets, idle
// connections, oversized early packets, connection caps and the memory budget all end
// that connection alone.
#include "RawClient.h"
#include "TestServer.h"

#include "platform/log/Log.h"
#include "platform/wire/Actions.h"
#include "platform/wire/ErrorCodes.h"
#include "platform/wire/Requests.h"

#include <thread>

namespace finshot::server::testing {
namespace {

namespace wire = platform::wire;

// Hand-shakes, logs into the zone as `name` and asks for the lobby; answers get_token never.
void LoginAndJoin(RawClient& raw, const std::string& name) {
    raw.Handshake();
    raw.Send(wire::LoginRequest("Lagoonia", name, ""));
    raw.Next();
    raw.Send(wire::JoinRoomRequest("lobby"));
}

TEST(UntrustedSessions, HoldNoLobbyPlaceAreShownToNobodyAndTheLobbyFillsWithTrustedOnes) {
    GameServerOptions o = TestOptions();
    o.lobbyCapacity = 2;
    TestServer s(o);
    const std::string alice = s.storage.AddAccount("alice01", 100);
    const std::string bob = s.storage.AddAccount("bobby01", 100);
    const std::string carol = s.storage.AddAccount("carol01", 100);

    Player a;
    ASSERT_EQ(a.SignIn(s.tcp(), "alice01", alice)->GetInt("message_code"), 1);
    // Squatters, one of them under the name of the player who is online.
    std::vector<std::unique_ptr<RawClient>> squatters;
    for (const char* name : {"alice01", "mallory1", "mallory2", "mallory3"}) {
        squatters.push_back(std::make_unique<RawClient>(s.tcp()));
        LoginAndJoin(*squatters.back(), name);
        const auto join = squatters.back()->Next();
        ASSERT_TRUE(join);
        EXPECT_EQ(join->action, wire::action::kJoinRoom);
        EXPECT_FALSE(join->params.HasKey("ec")) << "no place is taken, so the lobby is not full for them";
    }
    Player b;
    ASSERT_EQ(b.SignIn(s.tcp(), "bobby01", bob)->GetInt("message_code"), 1);
    EXPECT_FALSE(a.Wait(gc::EventType::UserEnterRoom, "", 300ms)) << "nobody is shown, least of all a second alice01";

    // The third trusted player finds the lobby full once its token is checked.
    Player c;
    ASSERT_EQ(c.SignIn(s.tcp(), "carol01", carol)->GetInt("message_code"), 1);
    const auto full = c.Wait(gc::EventType::RoomJoinError);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->errorCode, wire::error_code::kRoomFull);
}

TEST(UntrustedSessions, AreClosedWhenTheTokenCheckDoesNotComeInTime) {
    GameServerOptions o = TestOptions();
    o.tokenTimeout = 200ms;
    finshot::log::Capture log;
    TestServer s(o);
    RawClient raw(s.tcp());
    LoginAndJoin(raw, "mallory1");
    EXPECT_TRUE(raw.ClosedByServer());
    EXPECT_TRUE(log.Contains("no token check within 200 ms"));

    const std::string alice = s.storage.AddAccount("alice01", 100);
    Player a;
    ASSERT_EQ(a.SignIn(s.tcp(), "alice01", alice)->GetInt("message_code"), 1);
    EXPECT_TRUE(a.Wait(gc::EventType::ConnectionLost, "", 500ms) == std::nullopt) << "a trusted one stays";
}

// A packet's first bytes and then nothing (or a trickle), and silence after the handshake.
TEST(UntrustedSessions, StalledPacketsAndIdleConnectionsAreClosedAtTheirDeadlines) {
    GameServerOptions o = TestOptions();
    o.packetTimeout = 300ms;
    o.idleTimeout = 400ms;
    finshot::log::Capture log;
    TestServer s(o);
    const std::vector<std::uint8_t> packet = wire::EncodePacket(wire::HandshakeRequest("1.8.6", "raw"));

    RawClient stalled(s.tcp());
    stalled.SendBytes({packet.begin(), packet.begin() + 10});
    EXPECT_TRUE(stalled.ClosedByServer());

    RawClient trickle(s.tcp());
    const auto started = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i + 1 < packet.size() && std::chrono::steady_clock::now() - started < 2s; ++i) {
        trickle.SendBytes({packet[i]});
        std::this_thread::sleep_for(20ms);  // a byte well within the idle time, each
    }
    EXPECT_TRUE(trickle.ClosedByServer());
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    EXPECT_TRUE(log.Contains("a started packet was not completed within 300 ms"));

    RawClient idle(s.tcp());
    idle.Handshake();
    EXPECT_TRUE(idle.ClosedByServer());
    EXPECT_TRUE(log.Contains("nothing received within 400 ms"));

    // One that keeps pinging stays.
    RawClient pinging(s.tcp());
    pinging.Handshake();
    for (int i = 0; i < 6; ++i) {
        pinging.Send(wire::PingPong());
        ASSERT_TRUE(pinging.Next()) << "ping " << i;
        std::this_thread::sleep_for(150ms);
    }
}

TEST(UntrustedSessions, TakeOnlySmallPacketsUntilTheTokenIsChecked) {
    GameServerOptions o = TestOptions();
    o.untrustedMessageSize = 4096;
    TestServer s(o);
    platform::typed::Object big;
    big.PutUtfString("text", std::string(8000, 'x'));

    RawClient raw(s.tcp());
    LoginAndJoin(raw, "mallory1");
    raw.Send(wire::ExtensionRequest("sent_token", big));
    EXPECT_TRUE(raw.ClosedByServer());

    const std::string alice = s.storage.AddAccount("alice01", 100);
    Player a;
    ASSERT_EQ(a.SignIn(s.tcp(), "alice01", alice)->GetInt("message_code"), 1);
    ASSERT_TRUE(a.Send("no_such_command", big));
    ASSERT_TRUE(a.SendUser("get_coin", "alice01"));
    EXPECT_TRUE(a.WaitCommand("update_coin")) << "a trusted session takes full-size packets";
}

// Past the cap of all connections a new one is refused; the open ones stay served.
TEST(UntrustedSessions, TheCapOfAllConnectionsRefusesNewOnesWithALogLine) {
    GameServerOptions o = TestOptions();
    o.maxConnections = 3;
    finshot::log::Capture log;
    TestServer s(o);
    std::vector<std::unique_ptr<RawClient>> open;
    for (int i = 0; i < 3; ++i) {
        open.push_back(std::make_unique<RawClient>(s.tcp()));
        open.back()->Handshake();
    }
    RawClient refused(s.tcp());
    EXPECT_TRUE(refused.ClosedByServer());
    EXPECT_TRUE(log.Contains("connection cap reached"));
    open.front()->Send(wire::PingPong());
    EXPECT_TRUE(open.front()->Next()) << "the open ones stay served";

    open.clear();  // closing makes room again
    bool served = false;
    for (int i = 0; i < 50 && !served; ++i) {
        RawClient again(s.tcp());
        again.Send(wire::HandshakeRequest("1.8.6", "raw"));
        served = again.Next(200ms).has_value();
    }
    EXPECT_TRUE(served);
}

// Idle connections from one address never keep a real player at that address out: at the
// cap of connections without a checked token the longest-waiting one is closed for the new
// one, and signed-in players are not counted at all.
TEST(UntrustedSessions, IdleConnectionsFromAnAddressGiveWayToANewOneAndSignedInPlayersDoNotCount) {
    GameServerOptions o = TestOptions();
    o.maxConnectionsPerAddress = 2;
    finshot::log::Capture log;
    TestServer s(o);
    const std::string alice = s.storage.AddAccount("alice01", 100);
    const std::string bob = s.storage.AddAccount("bobby01", 100);
    const std::string carol = s.storage.AddAccount("carol01", 100);
    Player a, b;
    ASSERT_EQ(a.SignIn(s.tcp(), "alice01", alice)->GetInt("message_code"), 1);
    ASSERT_EQ(b.SignIn(s.tcp(), "bobby01", bob)->GetInt("message_code"), 1);

    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < 2; ++i) {
        idle.push_back(std::make_unique<RawClient>(s.tcp()));
        idle.back()->Handshake();
    }
    // A third player from the same address gets in; the oldest idle connection makes room.
    Player c;
    ASSERT_EQ(c.SignIn(s.tcp(), "carol01", carol)->GetInt("message_code"), 1);
    EXPECT_TRUE(idle.front()->ClosedByServer());
    EXPECT_TRUE(log.Contains("the longest-waiting of them closed"));
    idle.back()->Send(wire::PingPong());
    EXPECT_TRUE(idle.back()->Next()) << "the younger idle one is still served";
    const std::pair<Player*, const char*> players[] = {{&a, "alice01"}, {&b, "bobby01"}, {&c, "carol01"}};
    for (const auto& [p, name] : players) {
        ASSERT_TRUE(p->SendUser("get_coin", name));
        EXPECT_TRUE(p->WaitCommand("update_coin")) << name << ": signed-in players stay served";
    }
}

TEST(UntrustedSessions, TheMemoryBudgetDropsTheConnectionThatWouldPassIt) {
    GameServerOptions o = TestOptions();
    o.untrustedMessageSize = 60000;
    o.memoryBudgetBytes = 100000;
    finshot::log::Capture log;
    TestServer s(o);
    platform::typed::Object bulk;
    bulk.PutText("text", std::string(50000, 'x'));
    wire::EncodeOptions plain;
    plain.compressionThreshold = 1 << 20;
    const auto packet = wire::EncodePacket(wire::ExtensionRequest("sent_token", bulk), plain);
    const std::vector<std::uint8_t> most(packet.begin(), packet.end() - 10);

    RawClient first(s.tcp()), second(s.tcp());
    first.Handshake();
    second.Handshake();
    first.SendBytes(most);
    std::this_thread::sleep_for(100ms);
    second.SendBytes(most);
    EXPECT_TRUE(second.ClosedByServer());
    EXPECT_TRUE(log.Contains("memory budget"));
    first.SendBytes({packet.end() - 10, packet.end()});
    first.Send(wire::PingPong());
    std::optional<wire::Message> pong;
    while (auto m = first.Next())
        if (m->action == wire::action::kPingPong) {
            pong = m;
            break;
        }
    EXPECT_TRUE(pong) << "the first one is still served";
}

// Players that never read their replies: each may stay under its own output bound, yet
// together they may not pass the budget; the one that would is dropped, a reader stays.
TEST(UntrustedSessions, TheMemoryBudgetAlsoBoundsUnsentOutput) {
    GameServerOptions o = TestOptions();
    o.maxOutputBytes = 16 * 1024 * 1024;
    o.memoryBudgetBytes = 512 * 1024;
    o.compressionThreshold = 1 << 30;  // full-size catalogue replies
    finshot::log::Capture log;
    TestServer s(o);
    const std::string stuckToken = s.storage.AddAccount("stuck01", 100);
    const std::string okToken = s.storage.AddAccount("reader1", 100);
    RawClient stuck(s.tcp());
    LoginAndJoin(stuck, "stuck01");
    platform::typed::Object token;
    token.PutUtfString("user_name", "stuck01").PutUtfString("token", stuckToken).PutUtfString("avatar", "caduoi");
    stuck.Send(wire::ExtensionRequest("sent_token", token));
    Player reader;
    ASSERT_TRUE(reader.SignIn(s.tcp(), "reader1", okToken));

    std::vector<std::uint8_t> flood;
    for (int i = 0; i < 4000; ++i) {
        const auto packet = wire::EncodePacket(wire::ExtensionRequest("version_fish", {}));
        flood.insert(flood.end(), packet.begin(), packet.end());
    }
    std::thread writer([&] { stuck.SendBytes(flood); });  // blocks once the server stops reading
    // Not read from until it is dropped: reading would drain what the budget counts.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!log.Contains("memory budget") && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(log.Contains("memory budget"));
    EXPECT_TRUE(stuck.ClosedByServer(10s));
    writer.join();
    ASSERT_TRUE(reader.Send("get_coin"));
    EXPECT_TRUE(reader.WaitCommand("update_coin"));
}

}  // namespace
}  // namespace finshot::server::testing
