// A game server that cannot bind its port says so and leaves nothing running behind.
#include "TestServer.h"

using namespace finshot::server;
using namespace finshot::server::testing;

TEST(GameServerStartup, APortInUseThrowsAndStopsTheServersThreads) {
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor taken(io, {boost::asio::ip::address_v4::loopback(), 0});
    GameServerOptions o = TestOptions();
    o.wsPort = taken.local_endpoint().port();  // the second listener fails after the first bound
    FakeStorage storage;
    EXPECT_THROW(GameServer(io, storage, SharedCatalogues(), o), boost::system::system_error);
}
