/*
 * Carries the game protocol over WebSocket, one packet to a binary message. Upgrade reads the HTTP
 * request itself, checks its path and kind, and either answers with an error and finishes or
 * accepts it and starts reading and writing. From then on a read delivers one message and the next
 * read waits for Continue, while a batch is written packet by packet. Shut starts the closing
 * handshake, whose handler finishes the connection.
 */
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
}  // namespace

WsTransport::WsTransport(tcp::socket socket, TransportLimits limits)
    : QueuedTransport("ws", socket, limits), ws_(std::move(socket)), maxMessage_(limits.maxMessageSize) {}

void WsTransport::SetMaxMessageSize(std::size_t bytes) {
    asio::dispatch(Socket().get_executor(), [self = Self<WsTransport>(), bytes] {
        // Kept besides being set on the stream: the upgrade applies it again and DecodePacket
        // checks against it, so a limit changed before the upgrade is not lost.
        self->maxMessage_ = bytes;
        self->ws_.read_message_max(bytes);
    });
}

tcp::socket& WsTransport::Socket() { return beast::get_lowest_layer(ws_).socket(); }

void WsTransport::Upgrade() {
    beast::get_lowest_layer(ws_).expires_after(kUpgradeTimeout);
    // Shared with the handler because the parser must outlive the asynchronous read.
    auto parser = std::make_shared<http::request_parser<http::string_body>>();
    parser->header_limit(kMaxUpgradeRequest);
    parser->body_limit(kMaxUpgradeRequest);
    http::async_read(beast::get_lowest_layer(ws_), buffer_, *parser,
                     [self = Self<WsTransport>(), parser](beast::error_code ec, std::size_t) {
                         if (self->finished()) return;
                         if (ec) {
                             log::Warn("game: closing {}: no usable upgrade request: {}", self->Describe(), ec.message());
                             return self->Finish("bad upgrade request: " + ec.message());
                         }
                         self->request_ = parser->release();
                         const std::string_view target(self->request_.target().data(), self->request_.target().size());
                         // The query is left out of the comparison: "/a?b=1" gives "/a". Without a
                         // '?', find returns npos and substr keeps the whole target.
                         const std::string_view path = target.substr(0, target.find('?'));
                         if (path != kWebSocketPath)
                             return self->Refuse(http::status::not_found, "unknown path " + std::string(path.substr(0, 200)));
                         if (!websocket::is_upgrade(self->request_))
                             return self->Refuse(http::status::upgrade_required, "not a WebSocket upgrade");

                         // The TCP stream's own timer has to be off before the WebSocket timeouts
                         // take over, or it would still cut the connection ten seconds after
                         // Upgrade began.
                         beast::get_lowest_layer(self->ws_).expires_never();
                         websocket::stream_base::timeout timeouts = websocket::stream_base::timeout::suggested(beast::role_type::server);
                         timeouts.handshake_timeout = std::chrono::seconds(5);  // also bounds the closing handshake
                         self->ws_.set_option(timeouts);
                         self->ws_.read_message_max(self->maxMessage_);
                         self->ws_.binary(true);
                         self->ws_.async_accept(self->request_, [self](beast::error_code ec) {
                             if (self->finished()) return;
                             if (ec) {
                                 log::Warn("game: closing {}: WebSocket upgrade failed: {}", self->Describe(), ec.message());
                                 return self->Finish("upgrade failed: " + ec.message());
                             }
                             self->open_ = true;
                             // Removes what the handshake left behind, so the first message is
                             // decoded from its own first byte.
                             self->buffer_.clear();
                             self->Read();
                             self->Write();
                         });
                     });
}

void WsTransport::Refuse(http::status status, const std::string& why) {
    log::Warn("game: refusing {}: {}", Describe(), why);
    // A member, because the response must stay alive until the asynchronous write is done.
    refusal_ = std::make_shared<http::response<http::string_body>>(status, request_.version());
    refusal_->set(http::field::content_type, "text/plain");
    refusal_->body() = std::string("This port serves the game protocol on ") + kWebSocketPath + ".\n";
    refusal_->keep_alive(false);
    // Comes after the body is set, since it derives the Content-Length from it.
    refusal_->prepare_payload();
    // The write's result is ignored: sent or not, the connection ends with the reason for the
    // refusal.
    http::async_write(beast::get_lowest_layer(ws_), *refusal_, [self = Self<WsTransport>(), why](beast::error_code, std::size_t) {
        self->Finish(why);
    });
}

void WsTransport::Read() {
    // Beast allows one read at a time, which reading_ ensures. Once our close is sent, no new read
    // is started.
    if (reading_ || closeSent_ || finished()) return;
    reading_ = true;
    // Frames are not seen one by one here: a whole message must come within the idle time.
    AwaitNextPacket();
    ws_.async_read(buffer_, [self = Self<WsTransport>()](beast::error_code ec, std::size_t) {
        self->reading_ = false;
        if (self->finished()) return;
        if (ec) {
            if (self->closeSent_) return;  // our close handshake ends the read; its handler finishes
            if (ec == websocket::error::closed) return self->Finish("closed by the client");
            if (ec == asio::error::eof || ec == asio::error::connection_reset) return self->Finish("connection dropped by the client");
            if (!self->closing()) log::Warn("game: closing {}: {}", self->Describe(), ec.message());
            return self->Finish(ec.message());
        }
        // While closing, a message is neither decoded nor delivered. It is consumed below, and
        // reading goes on to see the client's close.
        if (!self->closing()) {
            const auto data = self->buffer_.cdata();
            const std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(data.data()), data.size());
            try {
                if (!self->ws_.got_binary()) throw platform::wire::WireError("text frame; the protocol is binary only");
                // Decoding may throw, so it comes before waiting_ is set: a bad packet goes to
                // BadPacket without ever counting as a message being served.
                platform::wire::Message message =
                    platform::wire::DecodePacket(bytes, {self->maxMessage_, self->maxMessage_});
                self->buffer_.consume(self->buffer_.size());
                self->waiting_ = true;
                self->StopInputDeadline();
                self->Deliver(std::move(message));
            } catch (const platform::wire::WireError& e) {
                self->buffer_.consume(self->buffer_.size());
                return self->BadPacket(e);
            }
        }
        self->buffer_.consume(self->buffer_.size());
        // After a delivery waiting_ holds the next read back until Continue. A closing connection
        // reads on regardless.
        if (!self->waiting_ || self->closing()) self->Read();
    });
}

void WsTransport::Continue() {
    waiting_ = false;
    if (open_) Read();
}

void WsTransport::WriteBatch(const std::vector<Packet>& batch) {
    // Only a pointer is kept, so the caller's batch must stay alive and unchanged until Written is
    // called.
    batch_ = &batch;
    WriteFrom(0);
}

// One message per packet: the protocol reads each frame as one packet.
void WsTransport::WriteFrom(std::size_t index) {
    // Three packets are written at indexes 0, 1 and 2, and index 3 reports success. An empty batch
    // reports success at once, and an error skips the packets left.
    if (index >= batch_->size()) return Written({});
    ws_.async_write(asio::buffer(*(*batch_)[index]), [self = Self<WsTransport>(), index](beast::error_code ec, std::size_t) {
        if (ec) return self->Written(ec);
        self->WriteFrom(index + 1);
    });
}

void WsTransport::Shut() {
    if (closeSent_ || finished()) return;
    // Set before the handshake starts, so that a second Shut does nothing and the pending read's
    // handler leaves finishing to the one below, which gives the recorded close reason even if the
    // handshake fails.
    closeSent_ = true;
    // A read is still pending; Beast lets one close run beside it and ends the read.
    ws_.async_close(websocket::close_code::normal, [self = Self<WsTransport>()](beast::error_code) {
        self->Finish(self->closeReason());
    });
}

}  // namespace finshot::server::game
