#pragma once
// One client connection as the game server sees it: whole messages in, encoded packets out.
// The connection runs on its own thread (its socket's executor). Send, Close and Resume may
// be called from any thread; the handlers are called on the connection's thread.
#include "platform/wire/Message.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace finshot::server::game {

using Packet = std::shared_ptr<const std::vector<std::uint8_t>>;

class Transport {
public:
    struct Handlers {
        // One message at a time: the next one comes only after Resume().
        std::function<void(platform::wire::Message)> onMessage;
        // Once, when the connection is gone; `reason` is for the log.
        std::function<void(const std::string& reason)> onClosed;
    };

    virtual ~Transport() = default;

    virtual void Start(Handlers handlers) = 0;
    // Queues one packet; everything queued goes out in one write. A peer that lets more than
    // the limit pile up is disconnected.
    virtual void Send(Packet packet) = 0;
    // The last message delivered has been served: the next one may come.
    virtual void Resume() = 0;
    // Stops taking input, lets queued packets go out, then closes; the peer gets up to
    // `grace` to close first (the protocol's kick). Zero closes as soon as the queue is out.
    virtual void Close(std::chrono::milliseconds grace = std::chrono::milliseconds(0)) = 0;
    // "tcp 127.0.0.1:50312": for log lines.
    virtual const std::string& Describe() const = 0;
    // Bytes queued and not written yet.
    virtual std::size_t QueuedBytes() const = 0;
    // The largest packet taken from now on (small until the session is trusted).
    virtual void SetMaxMessageSize(std::size_t bytes) = 0;
};

class MemoryBudget;

struct TransportLimits {
    std::size_t maxMessageSize = 500000;          // largest packet taken from a client
    std::size_t maxQueuedBytes = 4 * 1024 * 1024; // unsent output before the peer counts as stuck
    // A packet once started must be whole within packetTimeout; a connection that receives
    // nothing for idleTimeout is closed (the client pings every few seconds). Zero: none.
    std::chrono::milliseconds packetTimeout{0};
    std::chrono::milliseconds idleTimeout{0};
    // Shared by every connection of the server; none: no shared budget.
    std::shared_ptr<MemoryBudget> budget;
};

}  // namespace finshot::server::game
