#pragma once
// What both forms of the connection (TCP here, the browser's WebSocket in Connection.web.cpp)
// do alike with what they read, private to this folder.
#include "platform/gameclient/Connection.h"
#include "platform/wire/Actions.h"
#include "platform/wire/Limits.h"
#include "platform/wire/Message.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>

namespace platform::gameclient::detail {

// The server's answer to the handshake: its session token and limits, or why it refused.
struct Handshake {
    bool refused = false;
    int errorCode = -1;  // refused: the server's code and its text
    std::string error;
    std::string token;
    wire::EncodeOptions sendOptions;  // from `current`, with the server's limits
};
Handshake ReadHandshake(const wire::Message& reply, wire::EncodeOptions current);

// What the owner hears when a connection ends: Lost after the handshake, ConnectFailed before.
Inbound EndOf(bool wasConnected, const std::string& reason, const std::string& detail, int errorCode);

// A message after the handshake. Pings are the caller's (true from IsPong); a disconnection
// notice sets `kicked`; anything else is for the owner.
bool IsPong(const wire::Message& m);
std::optional<Inbound> ForOwner(wire::Message m, std::optional<wire::DisconnectReason>& kicked);

// The lag monitor's pings and the mean of their last round trips.
class LagSamples {
public:
    using Clock = std::chrono::steady_clock;
    // A new run keeping the last `keep` round trips.
    void Reset(std::size_t keep) {
        keep_ = keep < 1 ? 1 : keep;
        Stop();
    }
    void Stop() {
        sent_ = false;
        samples_.clear();
    }
    void Sent(Clock::time_point at) {
        sent_ = true;
        lastPing_ = at;
    }
    // A pong: the Lag item with the mean in whole milliseconds; none when no ping is out
    // (no monitor running: nothing to measure against).
    std::optional<Inbound> Answered(Clock::time_point at);

private:
    std::size_t keep_ = 10;
    bool sent_ = false;
    Clock::time_point lastPing_;
    std::deque<double> samples_;
};

}  // namespace platform::gameclient::detail
