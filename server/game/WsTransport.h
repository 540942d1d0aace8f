#pragma once
// The WebSocket transport on /BlueBox/websocket: binary frames, one packet per message.
#include "server/game/Transport.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <deque>

namespace finshot::server::game {

inline constexpr const char* kWebSocketPath = "/BlueBox/websocket";

class WsTransport : public Transport, public std::enable_shared_from_this<WsTransport> {
public:
    // `socket` runs on the server's strand; the HTTP upgrade is read in Start.
    WsTransport(boost::asio::ip::tcp::socket socket, TransportLimits limits);

    void Start(Handlers handlers) override;
    void Send(Packet packet) override;
    void Close(std::chrono::milliseconds grace) override;
    const std::string& Describe() const override { return describe_; }

private:
    void Upgrade();
    void Refuse(boost::beast::http::status status, const std::string& why);
    void Read();
    void Write();
    void Flushed();
    void SendClose();
    void Finish(const std::string& reason);

    boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
    boost::asio::steady_timer graceTimer_;
    TransportLimits limits_;
    boost::beast::flat_buffer buffer_;
    boost::beast::http::request<boost::beast::http::string_body> request_;
    std::shared_ptr<boost::beast::http::response<boost::beast::http::string_body>> refusal_;
    std::deque<Packet> queue_;
    std::size_t queuedBytes_ = 0;
    Handlers handlers_;
    std::string describe_;
    std::chrono::milliseconds grace_{0};
    std::string closeReason_ = "closed by the server";
    bool open_ = false;  // upgrade done
    bool writing_ = false;
    bool closing_ = false;
    bool closeSent_ = false;
    bool finished_ = false;
};

}  // namespace finshot::server::game
