#include "server/game/TcpTransport.h"

#include "platform/wire/WireError.h"

namespace finshot::server::game {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

TcpTransport::TcpTransport(tcp::socket socket, TransportLimits limits)
    : QueuedTransport("tcp", socket, limits),
      socket_(std::move(socket)),
      reader_(platform::wire::Limits{limits.maxMessageSize, limits.maxMessageSize}) {}

void TcpTransport::Read() {
    socket_.async_read_some(asio::buffer(buffer_), [self = Self<TcpTransport>()](boost::system::error_code ec, std::size_t n) {
        if (self->finished()) return;
        if (ec) return self->Finish(ec == asio::error::eof ? "closed by the client" : "read failed: " + ec.message());
        if (!self->closing()) {
            self->reader_.Feed({self->buffer_.data(), n});
            try {
                while (!self->closing() && !self->finished()) {
                    auto message = self->reader_.Next();
                    if (!message) break;
                    self->Deliver(std::move(*message));
                }
            } catch (const platform::wire::WireError& e) {
                self->BadPacket(e);
            }
        }
        // Keep reading while closing so that the client's own close is seen at once.
        if (!self->finished()) self->Read();
    });
}

void TcpTransport::WriteFront(const Packet& packet) {
    asio::async_write(socket_, asio::buffer(*packet), [self = Self<TcpTransport>()](boost::system::error_code ec, std::size_t) {
        self->Written(ec);
    });
}

}  // namespace finshot::server::game
