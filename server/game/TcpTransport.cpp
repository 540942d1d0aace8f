/*
 * Cuts a TCP byte stream into whole messages and writes queued packets back. Each read feeds
 * reader_, Pump delivers at most one message from it, and no further read starts until Continue
 * clears waiting_, so a client that sends faster than it is served is slowed by TCP itself. While
 * closing, bytes read are dropped.
 */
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
    if (reading_ || finished()) return;
    reading_ = true;
    // Leftover bytes mean a packet has begun, so the deadline for its rest applies instead of the
    // one for silence.
    if (reader_.Buffered() > 0) AwaitRestOfPacket();
    else AwaitNextPacket();
    socket_.async_read_some(asio::buffer(buffer_), [self = Self<TcpTransport>()](boost::system::error_code ec, std::size_t n) {
        self->reading_ = false;
        if (self->finished()) return;
        if (ec) return self->Finish(ec == asio::error::eof ? "closed by the client" : "read failed: " + ec.message());
        if (!self->closing()) {
            self->reader_.Feed({self->buffer_.data(), n});
            if (!self->HoldInput(self->reader_.Buffered())) return;
        }
        self->Pump();
    });
}

void TcpTransport::Pump() {
    if (finished()) return;
    // While closing, input is only read to see the client's own close.
    if (closing()) return Read();
    // If one read brings three packets, the second and third stay in reader_ until a Continue
    // each.
    if (waiting_) return;
    try {
        if (auto message = reader_.Next()) {
            waiting_ = true;
            StopInputDeadline();  // the server's turn
            if (!HoldInput(reader_.Buffered())) return;
            return Deliver(std::move(*message));
        }
    } catch (const platform::wire::WireError& e) {
        return BadPacket(e);
    }
    Read();
}

void TcpTransport::SetMaxMessageSize(std::size_t bytes) {
    asio::dispatch(socket_.get_executor(), [self = Self<TcpTransport>(), bytes] {
        self->reader_.SetLimits(platform::wire::Limits{bytes, bytes});
    });
}

void TcpTransport::Continue() {
    waiting_ = false;
    Pump();
}

void TcpTransport::WriteBatch(const std::vector<Packet>& batch) {
    gather_.clear();
    // gather_ holds views, not bytes, so the batch must stay alive until Written.
    for (const Packet& p : batch) gather_.emplace_back(asio::buffer(*p));
    asio::async_write(socket_, gather_, [self = Self<TcpTransport>()](boost::system::error_code ec, std::size_t) {
        self->Written(ec);
    });
}

}  // namespace finshot::server::game
