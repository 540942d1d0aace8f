#pragma once
// The I/O side of the game-server client (private to this folder): one TCP connection at a
// time, the handshake, the packet stream both ways and the lag monitor's timer, all on an
// I/O thread of its own. What happens is queued for the owner thread to Drain().
#include "platform/gameclient/GameClient.h"
#include "platform/wire/Message.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::gameclient::detail {

struct Inbound {
    enum class Kind { Connected, ConnectFailed, Lost, Message, Lag };
    Kind kind = Kind::Message;
    wire::Message message;  // Message
    std::string reason;     // Lost
    std::string detail;     // ConnectFailed, Lost: what went wrong
    int errorCode = -1;     // ConnectFailed when the server refused the handshake
    int lag = 0;            // Lag
};

class Connection {
public:
    explicit Connection(const ClientOptions& options);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void Connect(const std::string& host, std::uint16_t port);
    void Close();  // by the owner: "manual"
    bool IsConnected() const;
    // Encodes with the server's limits and queues for writing; false (with `error` set) when
    // not connected or when the message cannot be encoded.
    bool Send(const wire::Message& message, std::string& error);
    std::string Token() const;

    void StartLagMonitor(std::chrono::milliseconds interval, std::size_t queueSize);
    void StopLagMonitor();

    std::vector<Inbound> Drain();

private:
    struct Io;
    std::unique_ptr<Io> io_;
};

}  // namespace platform::gameclient::detail
