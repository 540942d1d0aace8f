// Output per connection is bounded and input is taken only as fast as it is served: a client
// that stops reading is dropped once its queue passes the limit, and the others keep being
// served meanwhile.
#include "RawClient.h"
#include "TestServer.h"

#include "server/game/Metrics.h"

using namespace finshot;
using namespace finshot::server;
using namespace finshot::server::testing;
namespace wire = platform::wire;

TEST(GameServerOutput, AClientThatStopsReadingIsDroppedAndTheOthersStayServed) {
    GameServerOptions o = TestOptions();
    o.maxOutputBytes = 64 * 1024;
    o.compressionThreshold = 1 << 30;  // full-size catalogues: the queue fills sooner
    TestServer s(o);
    const std::string stuckToken = s.storage.AddAccount("stuck01", 100);
    const std::string okToken = s.storage.AddAccount("reader1", 100);

    RawClient stuck(s.tcp());
    stuck.Handshake();
    stuck.Send(wire::LoginRequest("Lagoonia", "stuck01", ""));
    ASSERT_TRUE(stuck.Next());
    stuck.Send(wire::JoinRoomRequest("lobby"));
    platform::typed::Object token;
    token.PutUtfString("user_name", "stuck01").PutUtfString("token", stuckToken).PutUtfString("avatar", "caduoi");
    stuck.Send(wire::ExtensionRequest("sent_token", token));

    Player reader;
    ASSERT_TRUE(reader.SignIn(s.tcp(), "reader1", okToken));

    // Thousands of catalogue requests, never reading the answers: megabytes more than the
    // socket buffers hold.
    std::vector<std::uint8_t> flood;
    for (int i = 0; i < 4000; ++i) {
        const auto packet = wire::EncodePacket(wire::ExtensionRequest("version_fish", {}));
        flood.insert(flood.end(), packet.begin(), packet.end());
    }
    std::thread writer([&] { stuck.SendBytes(flood); });  // blocks once the server stops reading

    // The reader's requests are answered all along.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(reader.Send("get_coin"));
        ASSERT_TRUE(reader.WaitCommand("update_coin")) << "request " << i;
    }
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (s.server->Metrics().drops.load() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
    EXPECT_EQ(s.server->Metrics().drops.load(), 1u);
    EXPECT_TRUE(stuck.ClosedByServer(10s));
    writer.join();
    ASSERT_TRUE(reader.Send("get_coin"));
    EXPECT_TRUE(reader.WaitCommand("update_coin"));
    EXPECT_NE(s.server->MetricsText().find("finshot_output_drops_total 1"), std::string::npos);
}
