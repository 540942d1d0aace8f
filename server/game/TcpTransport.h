#pragma once
// The raw TCP transport: packets back to back on the stream, in any split.
#include "server/game/QueuedTransport.h"

#include "platform/wire/PacketReader.h"

#include <boost/asio.hpp>

#include <array>

namespace finshot::server::game {

class TcpTransport : public QueuedTransport {
public:
    // `socket` runs on the server's strand.
    TcpTransport(boost::asio::ip::tcp::socket socket, TransportLimits limits);

private:
    void Begin() override { Read(); }
    void WriteFront(const Packet& packet) override;
    boost::asio::ip::tcp::socket& Socket() override { return socket_; }
    void Read();

    boost::asio::ip::tcp::socket socket_;
    platform::wire::PacketReader reader_;
    std::array<std::uint8_t, 16384> buffer_{};
};

}  // namespace finshot::server::game
