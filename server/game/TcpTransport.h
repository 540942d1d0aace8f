#pragma once
// The raw TCP transport: packets back to back on the stream, in any split.
#include "server/game/Transport.h"

#include "platform/wire/PacketReader.h"

#include <boost/asio.hpp>

#include <array>
#include <deque>

namespace finshot::server::game {

class TcpTransport : public Transport, public std::enable_shared_from_this<TcpTransport> {
public:
    // `socket` runs on the server's strand.
    TcpTransport(boost::asio::ip::tcp::socket socket, TransportLimits limits);

    void Start(Handlers handlers) override;
    void Send(Packet packet) override;
    void Close(std::chrono::milliseconds grace) override;
    const std::string& Describe() const override { return describe_; }

private:
    void Read();
    void Write();
    void Flushed();
    void Finish(const std::string& reason);

    boost::asio::ip::tcp::socket socket_;
    boost::asio::steady_timer graceTimer_;
    TransportLimits limits_;
    platform::wire::PacketReader reader_;
    std::array<std::uint8_t, 16384> buffer_{};
    std::deque<Packet> queue_;
    std::size_t queuedBytes_ = 0;
    Handlers handlers_;
    std::string describe_;
    std::chrono::milliseconds grace_{0};
    std::string closeReason_ = "closed by the server";
    bool writing_ = false;
    bool closing_ = false;
    bool finished_ = false;
};

}  // namespace finshot::server::game
