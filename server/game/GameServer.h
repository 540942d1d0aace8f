#pragma once
// The game server: zone "Lagoonia" over raw TCP and over WebSocket (/BlueBox/websocket).
// The listeners and the zone run on an io_context owned by the caller (one thread or
// several); connections and rooms run on shard threads of the server's own, storage calls
// on a small pool of its own.
#include "server/game/ArenaOptions.h"
#include "server/game/RoomOptions.h"
#include "server/store/ServerClock.h"
#include "server/game/ShopOptions.h"

#include <boost/asio/io_context.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace finshot::server {

class Storage;
class CatalogueSet;
struct GameMetrics;
namespace game {
class ServerCore;
}
namespace cluster {
class Cluster;
}

struct GameServerOptions {
    std::string bindAddress = "127.0.0.1";
    std::uint16_t tcpPort = 9933;  // 0 = any free port
    std::uint16_t wsPort = 8080;   // 0 = any free port
    std::size_t maxMessageSize = 500000;      // announced as "ms" and enforced on input
    std::int32_t compressionThreshold = 1024; // announced as "ct"; our output compresses above it too
    std::chrono::milliseconds handshakeTimeout{15000};  // a connection that never hand-shakes is closed
    std::chrono::milliseconds kickGrace{1000};          // time a kicked client gets to close by itself
    std::int16_t lobbyCapacity = 10000;
    int threads = 2;                          // shard threads for connections and rooms
    // Seat players with the players whose connections share their thread, so that a room's
    // traffic stays on one thread; off: the first room of that value with a free seat.
    bool roomsByThread = false;
    int storageThreads = 4;                   // threads that wait on storage calls
    std::size_t maxOutputBytes = 4 * 1024 * 1024;  // unsent output before a client is dropped
    // A session must pass the token check this long after its handshake, or it is closed.
    // Until then it takes packets of at most untrustedMessageSize, holds no lobby place and
    // is shown to nobody.
    std::chrono::milliseconds tokenTimeout{30000};
    std::size_t untrustedMessageSize = 16 * 1024;
    std::chrono::milliseconds packetTimeout{10000};  // a started packet must be whole by then
    std::chrono::milliseconds idleTimeout{60000};    // nothing received (the client pings every 4 s)
    // Open connections in all: past it a new one is closed at once. From one address, those
    // without a checked token: past it the longest-waiting of them is closed for the new one.
    std::size_t maxConnections = 20000;
    std::size_t maxConnectionsPerAddress = 200;
    // Unread input and unsent output of all connections together; the connection that
    // would pass it is dropped.
    std::size_t memoryBudgetBytes = std::size_t{512} * 1024 * 1024;
    // Feature names pushed with "Update_Function" after the token check; empty: not pushed.
    std::string functions;
    // "Drop_User" reason for the older session when an account signs in again.
    std::string replacedReason = "Your account has signed in on another device.";
    RoomOptions rooms;  // coin and gem rooms: odds, waves, limits
    ServerClock clock;  // the server day: which missions are offered today
    // Test servers: every account is raised to at least this many VIP points at sign-in.
    std::int64_t testVipPoints = 0;
    ArenaOptions arena;
    ShopOptions shop;   // purchases, gift codes, rewarded ads
    // The servers this one shares its database with; none: this server alone.
    std::shared_ptr<cluster::Cluster> cluster;
};

class GameServer {
public:
    // Binds both listeners and starts accepting; throws boost::system::system_error when a
    // port cannot be bound. Logs one line per listener; prints nothing.
    GameServer(boost::asio::io_context& io, Storage& storage, std::shared_ptr<const CatalogueSet> catalogues,
               GameServerOptions options);
    ~GameServer();  // Stop()
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    std::uint16_t TcpPort() const;
    std::uint16_t WsPort() const;
    // Prometheus text of the server's counters; safe from any thread.
    std::string MetricsText() const;
    GameMetrics& Metrics();

    // Closes the listeners and every connection. Safe from any thread; the work finishes
    // on the io_context, which then runs out of work once the connections are gone.
    void Stop();

    // Operator pushes to every signed-in player (of every node); safe from any thread.
    void Notify(const std::string& message);        // "notification"
    void PushJackpots();                            // "gold" and "gem" from the stored pools
    void SetFunctions(const std::string& functions); // "Update_Function"

private:
    std::shared_ptr<game::ServerCore> core_;
};

}  // namespace finshot::server
