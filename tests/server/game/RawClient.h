#pragma once
// A bare socket speaking bytes to the server, for what our own client would never send.
#include "platform/wire/Packet.h"
#include "platform/wire/PacketReader.h"
#include "platform/wire/Requests.h"

#include <boost/asio.hpp>

#include <sys/socket.h>
#include <sys/time.h>

#include <chrono>
#include <optional>

namespace finshot::server::testing {

class RawClient {
public:
    explicit RawClient(std::uint16_t port) : socket_(io_) {
        socket_.connect({boost::asio::ip::address_v4::loopback(), port});
        timeval tv{0, 50 * 1000};  // reads give up after 50 ms so that waits can poll
        ::setsockopt(socket_.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }

    std::uint16_t LocalPort() const { return socket_.local_endpoint().port(); }

    void SendBytes(const std::vector<std::uint8_t>& bytes) {
        boost::system::error_code ec;
        boost::asio::write(socket_, boost::asio::buffer(bytes), ec);
    }
    void Send(const platform::wire::Message& m, platform::wire::EncodeOptions o = {}) { SendBytes(platform::wire::EncodePacket(m, o)); }
    void Handshake() {
        Send(platform::wire::HandshakeRequest("1.8.6", "raw"));
        Next();
    }

    // The next message, or nullopt when none came in time or the connection closed.
    std::optional<platform::wire::Message> Next(std::chrono::milliseconds timeout = std::chrono::seconds(3)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            if (auto m = reader_.Next()) return m;
            if (closed_ || std::chrono::steady_clock::now() > deadline) return std::nullopt;
            ReadSome();
        }
    }
    // Whether the server closes the connection within the time.
    bool ClosedByServer(std::chrono::milliseconds timeout = std::chrono::seconds(3)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!closed_ && std::chrono::steady_clock::now() < deadline) ReadSome();
        return closed_;
    }

private:
    void ReadSome() {
        std::array<std::uint8_t, 4096> buf;
        boost::system::error_code ec;
        const std::size_t n = socket_.read_some(boost::asio::buffer(buf), ec);
        if (n > 0) reader_.Feed({buf.data(), n});
        if (ec && ec != boost::asio::error::would_block && ec != boost::asio::error::try_again &&
            ec != boost::asio::error::timed_out)
            closed_ = true;
    }

    boost::asio::io_context io_;
    boost::asio::ip::tcp::socket socket_;
    platform::wire::PacketReader reader_{platform::wire::Limits{1 << 24, 1 << 24}};
    bool closed_ = false;
};

}  // namespace finshot::server::testing
