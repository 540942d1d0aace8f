#include "server/game/TcpTransport.h"

#include "platform/log/Log.h"
#include "platform/wire/WireError.h"

namespace finshot::server::game {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {
std::string Endpoint(const tcp::socket& socket) {
    boost::system::error_code ec;
    const auto remote = socket.remote_endpoint(ec);
    if (ec) return "unknown peer";
    return remote.address().to_string() + ":" + std::to_string(remote.port());
}
}  // namespace

TcpTransport::TcpTransport(tcp::socket socket, TransportLimits limits)
    : socket_(std::move(socket)),
      graceTimer_(socket_.get_executor()),
      limits_(limits),
      reader_(platform::wire::Limits{limits.maxMessageSize, limits.maxMessageSize}),
      describe_("tcp " + Endpoint(socket_)) {
    boost::system::error_code ignored;
    socket_.set_option(tcp::no_delay(true), ignored);  // ping-pong replies must not wait
}

void TcpTransport::Start(Handlers handlers) {
    handlers_ = std::move(handlers);
    Read();
}

void TcpTransport::Read() {
    socket_.async_read_some(asio::buffer(buffer_), [self = shared_from_this()](boost::system::error_code ec, std::size_t n) {
        if (self->finished_) return;
        if (ec) return self->Finish(ec == asio::error::eof ? "closed by the client" : "read failed: " + ec.message());
        if (!self->closing_) {
            self->reader_.Feed({self->buffer_.data(), n});
            try {
                while (!self->closing_ && !self->finished_) {
                    auto message = self->reader_.Next();
                    if (!message) break;
                    self->handlers_.onMessage(std::move(*message));
                }
            } catch (const platform::wire::WireError& e) {
                log::Warn("game: closing {}: bad packet: {}", self->describe_, e.what());
                self->closeReason_ = std::string("bad packet: ") + e.what();
                self->Close(std::chrono::milliseconds(0));
            }
        }
        // Keep reading while closing so that the client's own close is seen at once.
        if (!self->finished_) self->Read();
    });
}

void TcpTransport::Send(Packet packet) {
    if (closing_ || finished_ || !packet) return;
    queuedBytes_ += packet->size();
    if (queuedBytes_ > limits_.maxQueuedBytes) {
        log::Warn("game: closing {}: {} bytes of output not taken by the client", describe_, queuedBytes_);
        return Finish("output queue full");
    }
    queue_.push_back(std::move(packet));
    Write();
}

void TcpTransport::Write() {
    if (writing_ || queue_.empty() || finished_) return;
    writing_ = true;
    asio::async_write(socket_, asio::buffer(*queue_.front()), [self = shared_from_this()](boost::system::error_code ec, std::size_t) {
        self->writing_ = false;
        if (self->finished_) return;
        if (ec) return self->Finish("write failed: " + ec.message());
        self->queuedBytes_ -= self->queue_.front()->size();
        self->queue_.pop_front();
        if (!self->queue_.empty()) return self->Write();
        if (self->closing_) self->Flushed();
    });
}

void TcpTransport::Close(std::chrono::milliseconds grace) {
    if (closing_ || finished_) return;
    closing_ = true;
    grace_ = grace;
    if (!writing_ && queue_.empty()) Flushed();
}

void TcpTransport::Flushed() {
    if (grace_.count() <= 0) return Finish(closeReason_);
    graceTimer_.expires_after(grace_);
    graceTimer_.async_wait([self = shared_from_this()](boost::system::error_code ec) {
        if (!ec && !self->finished_) self->Finish(self->closeReason_);
    });
}

void TcpTransport::Finish(const std::string& reason) {
    if (finished_) return;
    finished_ = true;
    graceTimer_.cancel();
    boost::system::error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    queue_.clear();
    // Posted: the owner may be in the middle of handling this connection's message.
    asio::post(socket_.get_executor(), [self = shared_from_this(), reason] {
        if (self->handlers_.onClosed) self->handlers_.onClosed(reason);
        self->handlers_ = {};
    });
}

}  // namespace finshot::server::game
