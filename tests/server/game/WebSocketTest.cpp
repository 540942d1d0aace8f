// The WebSocket transport on /BlueBox/websocket: binary frames, exactly one packet per message.
#include "TestServer.h"

#include "platform/log/Log.h"
#include "platform/wire/Actions.h"
#include "platform/wire/Packet.h"
#include "platform/wire/Replies.h"
#include "platform/wire/Requests.h"
#include "platform/wire/WireError.h"

#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <sys/socket.h>

#include <set>
#include <sys/time.h>

using namespace finshot::server;
using namespace finshot::server::testing;
namespace wire = platform::wire;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using platform::typed::Object;

namespace {

// Uses blocking calls throughout, so io_ is never run and each test reads as a plain script of
// sends and reads.
class WsClient {
public:
    // A failed TCP connect throws, but a refused upgrade is only stored, so a test can look at the
    // error and the HTTP response.
    explicit WsClient(std::uint16_t port, const std::string& path = "/BlueBox/websocket") : ws_(io_) {
        ws_.next_layer().connect({boost::asio::ip::address_v4::loopback(), port});
        timeval tv{3, 0};  // a missing reply fails the read instead of hanging the test
        ::setsockopt(ws_.next_layer().native_handle(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        ws_.handshake(response_, "127.0.0.1:" + std::to_string(port), path, handshakeError_);
        // Beast sends text messages unless told otherwise, and this server closes the connection
        // on a text frame.
        ws_.binary(true);
    }

    const beast::error_code& handshakeError() const { return handshakeError_; }
    const websocket::response_type& response() const { return response_; }
    websocket::stream<boost::asio::ip::tcp::socket>& ws() { return ws_; }

    void Send(const wire::Message& m) { ws_.write(boost::asio::buffer(wire::EncodePacket(m))); }
    // One message holding exactly one packet (DecodePacket refuses stray bytes).
    wire::Message Next() {
        // A fresh buffer each time, since read() appends: leftovers of an earlier message would
        // look like stray bytes to DecodePacket. This read takes no error code, so a closed
        // connection throws and ends the test.
        beast::flat_buffer buffer;
        ws_.read(buffer);
        EXPECT_TRUE(ws_.got_binary());
        const auto data = buffer.cdata();
        return wire::DecodePacket({static_cast<const std::uint8_t*>(data.data()), data.size()}, {1 << 24, 1 << 24});
    }
    // The command of the next extension message.
    std::pair<std::string, Object> NextCommand() {
        const wire::Message m = Next();
        EXPECT_EQ(m.controller, wire::controller::kExtension);
        return {m.params.GetUtfString("c"), m.params.GetObject("p")};
    }
    // Reads until the server closes; true when it did.
    bool ClosedByServer() {
        // Messages still on their way are read and dropped until the close shows up. A close
        // frame, a plain end of stream and a reset all count as closed. After 50 messages without
        // one the answer is false, so a server that keeps talking cannot hold the test here.
        for (int i = 0; i < 50; ++i) {
            beast::flat_buffer buffer;
            beast::error_code ec;
            ws_.read(buffer, ec);
            if (ec == websocket::error::closed || ec == boost::asio::error::eof ||
                ec == boost::asio::error::connection_reset)
                return true;
            if (ec) return false;  // timed out
        }
        return false;
    }

private:
    // Declared before ws_, which is built on it and has to be destroyed first.
    boost::asio::io_context io_;
    websocket::stream<boost::asio::ip::tcp::socket> ws_;
    websocket::response_type response_;
    beast::error_code handshakeError_;
};

// The parameters of "sent_token", the answer to the server's get_token.
Object Token(const std::string& name, const std::string& token) {
    Object p;
    p.PutUtfString("user_name", name).PutUtfString("token", token).PutUtfString("avatar", "nemo");
    return p;
}

}  // namespace

// Walks the whole session one message at a time. Every read takes exactly the next message, so a
// missing, extra or reordered one makes a later expectation fail.
TEST(GameServerWebSocket, SignInAndCommandsOnePacketPerMessage) {
    TestServer s;
    const std::string token = s.storage.AddAccount("alice01", 1500, 2);
    WsClient c(s.ws());
    ASSERT_FALSE(c.handshakeError()) << c.handshakeError().message();

    c.Send(wire::HandshakeRequest("1.8.6", "JavaScript"));
    const wire::Message hello = c.Next();
    EXPECT_EQ(hello.action, wire::action::kHandshake);
    EXPECT_EQ(hello.params.GetUtfString("tk").size(), 32u);
    EXPECT_TRUE(hello.params.HasKey("ct") && hello.params.HasKey("ms"));

    c.Send(wire::LoginRequest("Lagoonia", "alice01", ""));
    const wire::Message login = c.Next();
    EXPECT_EQ(login.action, wire::action::kLogin);
    EXPECT_TRUE(login.params.HasKey("rl"));
    c.Send(wire::JoinRoomRequest("lobby"));
    const wire::Message join = c.Next();
    EXPECT_EQ(join.action, wire::action::kJoinRoom);
    ASSERT_EQ(join.params.GetArray("ul").Size(), 1u);
    // Taken from the join reply and passed as the room of the extension requests that follow.
    const std::int32_t lobbyId = join.params.GetArray("r").GetInt(0);
    // Comes without a request: joining the lobby is what makes the server ask for the token.
    EXPECT_EQ(c.NextCommand().first, "get_token");

    c.Send(wire::ExtensionRequest("sent_token", Token("alice01", token), lobbyId));
    const auto [res, resParams] = c.NextCommand();
    EXPECT_EQ(res, "res_sent_token");
    EXPECT_EQ(resParams.GetInt("message_code"), 1);
    EXPECT_EQ(c.NextCommand().first, "Update_Function");
    // The lobby's pushes after the token, each read from storage on its own: in any order.
    std::multiset<std::string> pushes;
    // A multiset, so that a duplicate is noticed: "gold" twice and no "gem" is still five messages
    // but not equal to the expected five.
    for (int i = 0; i < 5; ++i) pushes.insert(c.NextCommand().first);
    EXPECT_EQ(pushes, (std::multiset<std::string>{"gem", "gold", "res_news_and_events", "res_vip_info", "update_vip"}));

    // The request names "someone", yet the expected balance is the 1500 of alice01: the reply
    // follows the signed-in session and not the name sent.
    c.Send(wire::ExtensionRequest("get_coin", Object().PutUtfString("username", "someone"), lobbyId));
    const auto [coin, coinParams] = c.NextCommand();
    EXPECT_EQ(coin, "update_coin");
    EXPECT_EQ(coinParams.GetInt("gem"), 1500);

    c.Send(wire::ExtensionRequest("version_path", Object{}, lobbyId));  // the largest reply
    const auto [path, pathParams] = c.NextCommand();
    EXPECT_EQ(path, "version_path");
    // Compared with the very set the server was given, so the text must arrive unchanged to the
    // last byte.
    EXPECT_EQ(pathParams.GetUtfString("path"), SharedCatalogues()->PathJson());

    c.Send(wire::PingPong());
    // The pong being the very next message also shows that no unexpected push was waiting before
    // it.
    EXPECT_EQ(c.Next().action, wire::action::kPingPong);
    c.ws().close(websocket::close_code::normal);
}

TEST(GameServerWebSocket, WrongPathIsRefusedWithNotFound) {
    // Declared before the server, so it is already capturing when the server starts and outlives
    // the server's threads.
    finshot::log::Capture log;
    TestServer s;
    WsClient c(s.ws(), "/chat");
    // Beast reports upgrade_declined when the HTTP answer is not a protocol switch; the status
    // itself is then in the stored response.
    EXPECT_EQ(c.handshakeError(), websocket::error::upgrade_declined);
    EXPECT_EQ(c.response().result(), beast::http::status::not_found);
    EXPECT_TRUE(log.Contains("unknown path /chat"));
    WsClient good(s.ws());
    EXPECT_FALSE(good.handshakeError());
}

TEST(GameServerWebSocket, TextFramesAndBrokenPacketsCloseTheConnection) {
    finshot::log::Capture log;
    TestServer s;
    {
        WsClient c(s.ws());
        ASSERT_FALSE(c.handshakeError());
        // Undoes the binary mode set by the constructor, for this connection's next write.
        c.ws().text(true);
        c.ws().write(boost::asio::buffer(std::string("{\"c\":0}")));
        EXPECT_TRUE(c.ClosedByServer());
    }
    {
        WsClient c(s.ws());
        ASSERT_FALSE(c.handshakeError());
        // Two packets in one message: the protocol carries exactly one.
        auto two = wire::EncodePacket(wire::HandshakeRequest("1.8.6", "JavaScript"));
        const auto ping = wire::EncodePacket(wire::PingPong());
        // Each packet is valid by itself, so what closes the connection is the second one
        // following the first within a single message.
        two.insert(two.end(), ping.begin(), ping.end());
        c.ws().write(boost::asio::buffer(two));
        EXPECT_TRUE(c.ClosedByServer());
    }
    EXPECT_TRUE(log.Contains("text frame"));
    EXPECT_TRUE(log.Contains("stray bytes"));

    // A new connection must still be served: the two failures cost only the connections that
    // caused them.
    WsClient after(s.ws());
    ASSERT_FALSE(after.handshakeError());
    after.Send(wire::HandshakeRequest("1.8.6", "JavaScript"));
    EXPECT_EQ(after.Next().action, wire::action::kHandshake);
}

// One account, two transports: the later sign-in over TCP wins, and the WebSocket session is told
// so, kicked and closed, in that order.
TEST(GameServerWebSocket, SignInOnTcpDropsTheWebSocketSession) {
    TestServer s;
    const std::string token = s.storage.AddAccount("alice01", 1500);
    WsClient c(s.ws());
    c.Send(wire::HandshakeRequest("1.8.6", "JavaScript"));
    // The replies are read although nothing is checked, because NextCommand returns the oldest
    // unread message. One reply left behind would later be taken for Drop_User.
    c.Next();
    c.Send(wire::LoginRequest("Lagoonia", "alice01", ""));
    c.Next();
    c.Send(wire::JoinRoomRequest("lobby"));
    c.Next();
    c.NextCommand();  // get_token
    c.Send(wire::ExtensionRequest("sent_token", Token("alice01", token)));
    EXPECT_EQ(c.NextCommand().second.GetInt("message_code"), 1);
    // Six reads are Update_Function and the five pushes that follow it. After them the stream is
    // empty, so the next command can only be caused by the second sign-in.
    for (int i = 0; i < 6; ++i) c.NextCommand();  // Update_Function, gold, gem, res_news_and_events, res_vip_info, update_vip

    Player p;
    // The same token is accepted a second time, so the first session's sign-in has not used it up.
    ASSERT_EQ(p.SignIn(s.tcp(), "alice01", token)->GetInt("message_code"), 1);
    const auto [drop, dropParams] = c.NextCommand();
    EXPECT_EQ(drop, "Drop_User");
    EXPECT_FALSE(dropParams.GetUtfString("reason").empty());
    const wire::Message kick = c.Next();
    EXPECT_EQ(kick.action, wire::action::kClientDisconnection);
    EXPECT_EQ(kick.params.GetByte("dr"), 1);
    // This client does not close by itself: the server does after its grace period.
    EXPECT_TRUE(c.ClosedByServer());
}
