#pragma once
// The WebSocket transport on /BlueBox/websocket: binary frames, one packet per message.
#include "server/game/QueuedTransport.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

namespace finshot::server::game {

inline constexpr const char* kWebSocketPath = "/BlueBox/websocket";

class WsTransport : public QueuedTransport {
public:
    // `socket` runs on the connection's thread; the HTTP upgrade is read in Start.
    WsTransport(boost::asio::ip::tcp::socket socket, TransportLimits limits);
    void SetMaxMessageSize(std::size_t bytes) override;

private:
    void Begin() override { Upgrade(); }
    bool Writable() const override { return open_ && !closeSent_; }
    void Continue() override;
    void WriteBatch(const std::vector<Packet>& batch) override;
    void WriteFrom(std::size_t index);
    void Shut() override;  // the closing handshake
    boost::asio::ip::tcp::socket& Socket() override;
    void Upgrade();
    void Refuse(boost::beast::http::status status, const std::string& why);
    void Read();

    boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
    boost::beast::flat_buffer buffer_;
    boost::beast::http::request<boost::beast::http::string_body> request_;
    std::shared_ptr<boost::beast::http::response<boost::beast::http::string_body>> refusal_;
    const std::vector<Packet>* batch_ = nullptr;
    bool reading_ = false;
    bool waiting_ = false;  // a message is out and not served yet
    bool open_ = false;  // upgrade done
    bool closeSent_ = false;
    std::size_t maxMessage_ = 0;  // what the next read takes
};

}  // namespace finshot::server::game
