#pragma once
// The raw TCP transport: packets back to back on the stream, in any split.
#include "server/game/QueuedTransport.h"

#include "platform/wire/PacketReader.h"

#include <boost/asio.hpp>

#include <array>

namespace finshot::server::game {

class TcpTransport : public QueuedTransport {
public:
    // `socket` runs on the connection's thread.
    TcpTransport(boost::asio::ip::tcp::socket socket, TransportLimits limits);
    void SetMaxMessageSize(std::size_t bytes) override;

private:
    void Begin() override { Read(); }
    void Continue() override;
    void WriteBatch(const std::vector<Packet>& batch) override;
    boost::asio::ip::tcp::socket& Socket() override { return socket_; }
    void Read();
    // Delivers the next whole message read, or reads on.
    void Pump();

    boost::asio::ip::tcp::socket socket_;
    platform::wire::PacketReader reader_;
    std::array<std::uint8_t, 4096> buffer_{};  // client packets are small; this is per connection
    std::vector<boost::asio::const_buffer> gather_;
    bool reading_ = false;
    bool waiting_ = false;  // a message is out and not served yet
};

}  // namespace finshot::server::game
