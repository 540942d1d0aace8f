#pragma once
// Operator settings of the HTTP API server.
#include "server/api/SignInLimits.h"

#include "model/payout/KillOdds.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace finshot::server {

// What "checkversion" answers; the client compares versionCode with its own build number
// and treats any state other than 1 as maintenance, showing `reason`.
struct VersionInfo {
    std::int32_t versionCode = 3;
    std::int32_t state = 1;
    std::string reason;         // maintenance text
    std::string function;       // feature list, comma-separated
    std::string exchangerate;
    std::int32_t gemReward = 0; // 0 keeps the client's own rewarded-video amount
    std::int32_t enableReward = 1;
    std::string faceappid;
    std::string faceapplink;
    std::string homepage;
};

struct ApiOptions {
    std::string bindAddress = "127.0.0.1";
    std::uint16_t port = 8082;  // 0: any free port (see ApiServer::Port)
    // Bodies above this are refused with 413 and the connection closed. Every request of
    // the client is well under a kilobyte.
    std::size_t bodyLimit = 64 * 1024;
    // Deadlines of one request: its header must be complete this long after its first byte
    // (or after the connect), its body this long after the header. A kept-alive connection
    // that starts no new request within idleTimeout is closed. Slow senders thus hold a
    // connection for a bounded time only.
    std::chrono::milliseconds headerTimeout{10'000};
    std::chrono::milliseconds bodyTimeout{10'000};
    std::chrono::milliseconds idleTimeout{15'000};
    std::chrono::milliseconds writeTimeout{30'000};
    // Open connections in all and from one address. When a new connection would pass a cap,
    // the connection of that scope that has waited longest for its request is closed to make
    // room, so connections that send nothing cannot lock others out.
    std::size_t maxConnections = 1024;
    std::size_t maxConnectionsPerAddress = 128;
    // Requests are answered on threads of their own, so slow storage work never holds up
    // the network threads of the caller's io_context.
    std::size_t workerThreads = 4;
    // Password hashing (sign-in, registration) runs on a pool of its own so that it never
    // delays cheap requests; beyond signInQueue waiting calls a new one is refused at once.
    std::size_t signInThreads = 2;
    std::size_t signInQueue = 64;
    SignInLimitOptions signInLimits;
    // Rows of a ranking or jackpot-history list.
    std::size_t rankingRows = 50;
    VersionInfo version;
    // Called once for each guest account device sign-in creates (test servers seed it).
    std::function<void(std::int64_t account)> onNewGuest;
    // The rooms' odds, served by "fairness/odds".
    model::OddsSettings odds;
};

}  // namespace finshot::server
