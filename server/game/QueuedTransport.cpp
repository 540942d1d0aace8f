#include "server/game/QueuedTransport.h"

#include "platform/log/Log.h"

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

QueuedTransport::QueuedTransport(const char* kind, tcp::socket& socket, TransportLimits limits)
    : graceTimer_(socket.get_executor()), limits_(limits), describe_(std::string(kind) + " " + Endpoint(socket)) {
    boost::system::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);  // ping-pong replies must not wait
}

void QueuedTransport::Start(Handlers handlers) {
    handlers_ = std::move(handlers);
    Begin();
}

void QueuedTransport::Send(Packet packet) {
    if (closing_ || finished_ || !packet) return;
    queuedBytes_ += packet->size();
    if (queuedBytes_ > limits_.maxQueuedBytes) {
        log::Warn("game: closing {}: {} bytes of output not taken by the client", describe_, queuedBytes_);
        return Finish("output queue full");
    }
    queue_.push_back(std::move(packet));
    Write();
}

void QueuedTransport::Write() {
    if (!Writable() || writing_ || queue_.empty() || finished_) return;
    writing_ = true;
    WriteFront(queue_.front());
}

void QueuedTransport::Written(const boost::system::error_code& ec) {
    writing_ = false;
    if (finished_) return;
    if (ec) return Finish("write failed: " + ec.message());
    queuedBytes_ -= queue_.front()->size();
    queue_.pop_front();
    if (!queue_.empty()) return Write();
    if (closing_) Flushed();
}

void QueuedTransport::Close(std::chrono::milliseconds grace) {
    if (closing_ || finished_) return;
    closing_ = true;
    grace_ = grace;
    // Nothing can go out before a WebSocket upgrade, so there is nothing to wait for.
    if (!Writable()) return Finish(closeReason_);
    if (!writing_ && queue_.empty()) Flushed();
}

void QueuedTransport::Flushed() {
    if (grace_.count() <= 0) return Shut();
    graceTimer_.expires_after(grace_);
    graceTimer_.async_wait([self = shared_from_this()](boost::system::error_code ec) {
        if (!ec && !self->finished_) self->Shut();
    });
}

void QueuedTransport::BadPacket(const std::exception& e) {
    log::Warn("game: closing {}: bad packet: {}", describe_, e.what());
    closeReason_ = std::string("bad packet: ") + e.what();
    Close(std::chrono::milliseconds(0));
}

void QueuedTransport::Finish(const std::string& reason) {
    if (finished_) return;
    finished_ = true;
    graceTimer_.cancel();
    boost::system::error_code ignored;
    tcp::socket& socket = Socket();
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
    queue_.clear();
    // Posted: the owner may be in the middle of handling this connection's message.
    asio::post(graceTimer_.get_executor(), [self = shared_from_this(), reason] {
        if (self->handlers_.onClosed) self->handlers_.onClosed(reason);
        self->handlers_ = {};
    });
}

}  // namespace finshot::server::game
