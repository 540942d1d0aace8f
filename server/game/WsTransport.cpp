#include "server/game/WsTransport.h"

#include "platform/log/Log.h"
#include "platform/wire/Packet.h"
#include "platform/wire/WireError.h"

namespace finshot::server::game {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {
constexpr auto kUpgradeTimeout = std::chrono::seconds(10);
constexpr std::size_t kMaxUpgradeRequest = 8192;

std::string Endpoint(const tcp::socket& socket) {
    boost::system::error_code ec;
    const auto remote = socket.remote_endpoint(ec);
    if (ec) return "unknown peer";
    return remote.address().to_string() + ":" + std::to_string(remote.port());
}
}  // namespace

WsTransport::WsTransport(tcp::socket socket, TransportLimits limits)
    : ws_(std::move(socket)),
      graceTimer_(ws_.get_executor()),
      limits_(limits),
      describe_("ws " + Endpoint(beast::get_lowest_layer(ws_).socket())) {
    boost::system::error_code ignored;
    beast::get_lowest_layer(ws_).socket().set_option(tcp::no_delay(true), ignored);
}

void WsTransport::Start(Handlers handlers) {
    handlers_ = std::move(handlers);
    Upgrade();
}

void WsTransport::Upgrade() {
    beast::get_lowest_layer(ws_).expires_after(kUpgradeTimeout);
    auto parser = std::make_shared<http::request_parser<http::string_body>>();
    parser->header_limit(kMaxUpgradeRequest);
    parser->body_limit(kMaxUpgradeRequest);
    http::async_read(beast::get_lowest_layer(ws_), buffer_, *parser,
                     [self = shared_from_this(), parser](beast::error_code ec, std::size_t) {
                         if (self->finished_) return;
                         if (ec) {
                             log::Warn("game: closing {}: no usable upgrade request: {}", self->describe_, ec.message());
                             return self->Finish("bad upgrade request: " + ec.message());
                         }
                         self->request_ = parser->release();
                         const std::string_view target(self->request_.target().data(), self->request_.target().size());
                         const std::string_view path = target.substr(0, target.find('?'));
                         if (path != kWebSocketPath)
                             return self->Refuse(http::status::not_found, "unknown path " + std::string(path.substr(0, 200)));
                         if (!websocket::is_upgrade(self->request_))
                             return self->Refuse(http::status::upgrade_required, "not a WebSocket upgrade");

                         beast::get_lowest_layer(self->ws_).expires_never();
                         websocket::stream_base::timeout timeouts = websocket::stream_base::timeout::suggested(beast::role_type::server);
                         timeouts.handshake_timeout = std::chrono::seconds(5);  // also bounds the closing handshake
                         self->ws_.set_option(timeouts);
                         self->ws_.read_message_max(self->limits_.maxMessageSize);
                         self->ws_.binary(true);
                         self->ws_.async_accept(self->request_, [self](beast::error_code ec) {
                             if (self->finished_) return;
                             if (ec) {
                                 log::Warn("game: closing {}: WebSocket upgrade failed: {}", self->describe_, ec.message());
                                 return self->Finish("upgrade failed: " + ec.message());
                             }
                             self->open_ = true;
                             self->buffer_.clear();
                             self->Read();
                             self->Write();
                         });
                     });
}

void WsTransport::Refuse(http::status status, const std::string& why) {
    log::Warn("game: refusing {}: {}", describe_, why);
    refusal_ = std::make_shared<http::response<http::string_body>>(status, request_.version());
    refusal_->set(http::field::content_type, "text/plain");
    refusal_->body() = std::string("This port serves the game protocol on ") + kWebSocketPath + ".\n";
    refusal_->keep_alive(false);
    refusal_->prepare_payload();
    http::async_write(beast::get_lowest_layer(ws_), *refusal_, [self = shared_from_this(), why](beast::error_code, std::size_t) {
        self->Finish(why);
    });
}

void WsTransport::Read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
        if (self->finished_) return;
        if (ec) {
            if (self->closeSent_) return;  // our close handshake ends the read; its handler finishes
            if (ec == websocket::error::closed) return self->Finish("closed by the client");
            if (ec == asio::error::eof || ec == asio::error::connection_reset) return self->Finish("connection dropped by the client");
            if (!self->closing_) log::Warn("game: closing {}: {}", self->describe_, ec.message());
            return self->Finish(ec.message());
        }
        if (!self->closing_) {
            const auto data = self->buffer_.cdata();
            const std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(data.data()), data.size());
            try {
                if (!self->ws_.got_binary()) throw platform::wire::WireError("text frame; the protocol is binary only");
                platform::wire::Message message =
                    platform::wire::DecodePacket(bytes, {self->limits_.maxMessageSize, self->limits_.maxMessageSize});
                self->buffer_.consume(self->buffer_.size());
                self->handlers_.onMessage(std::move(message));
            } catch (const platform::wire::WireError& e) {
                log::Warn("game: closing {}: bad packet: {}", self->describe_, e.what());
                self->closeReason_ = std::string("bad packet: ") + e.what();
                self->Close(std::chrono::milliseconds(0));
            }
        }
        self->buffer_.consume(self->buffer_.size());
        if (!self->finished_ && !self->closeSent_) self->Read();
    });
}

void WsTransport::Send(Packet packet) {
    if (closing_ || finished_ || !packet) return;
    queuedBytes_ += packet->size();
    if (queuedBytes_ > limits_.maxQueuedBytes) {
        log::Warn("game: closing {}: {} bytes of output not taken by the client", describe_, queuedBytes_);
        return Finish("output queue full");
    }
    queue_.push_back(std::move(packet));
    Write();
}

void WsTransport::Write() {
    if (!open_ || writing_ || queue_.empty() || finished_ || closeSent_) return;
    writing_ = true;
    ws_.async_write(asio::buffer(*queue_.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
        self->writing_ = false;
        if (self->finished_) return;
        if (ec) return self->Finish("write failed: " + ec.message());
        self->queuedBytes_ -= self->queue_.front()->size();
        self->queue_.pop_front();
        if (!self->queue_.empty()) return self->Write();
        if (self->closing_) self->Flushed();
    });
}

void WsTransport::Close(std::chrono::milliseconds grace) {
    if (closing_ || finished_) return;
    closing_ = true;
    grace_ = grace;
    if (!open_) return Finish(closeReason_);
    if (!writing_ && queue_.empty()) Flushed();
}

void WsTransport::Flushed() {
    if (grace_.count() <= 0) return SendClose();
    graceTimer_.expires_after(grace_);
    graceTimer_.async_wait([self = shared_from_this()](boost::system::error_code ec) {
        if (!ec && !self->finished_) self->SendClose();
    });
}

void WsTransport::SendClose() {
    if (closeSent_ || finished_) return;
    closeSent_ = true;
    // A read is still pending; Beast lets one close run beside it and ends the read.
    ws_.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {
        self->Finish(self->closeReason_);
    });
}

void WsTransport::Finish(const std::string& reason) {
    if (finished_) return;
    finished_ = true;
    graceTimer_.cancel();
    boost::system::error_code ignored;
    auto& socket = beast::get_lowest_layer(ws_).socket();
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
    queue_.clear();
    asio::post(ws_.get_executor(), [self = shared_from_this(), reason] {
        if (self->handlers_.onClosed) self->handlers_.onClosed(reason);
        self->handlers_ = {};
    });
}

}  // namespace finshot::server::game
