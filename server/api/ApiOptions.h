#pragma once
// Operator settings of the HTTP API server.
#include <chrono>
#include <cstddef>
#include <cstdint>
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
    // A connection that sends nothing for this long (mid-request or idle between
    // keep-alive requests) is closed.
    std::chrono::milliseconds readTimeout{30'000};
    std::chrono::milliseconds writeTimeout{30'000};
    std::size_t maxConnections = 1024;
    // Requests are answered on threads of their own, so slow storage work (password
    // hashing above all) never holds up the network threads of the caller's io_context.
    std::size_t workerThreads = 4;
    // Rows of a ranking or jackpot-history list.
    std::size_t rankingRows = 50;
    VersionInfo version;
};

}  // namespace finshot::server
