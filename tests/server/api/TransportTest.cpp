// The HTTP side: keep-alive, limits, timeouts, garbage on the socket, many clients, stop.
#include "ApiFixture.h"

#include "platform/log/Log.h"

#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// Works on raw sockets next to the fixture's own client, because these tests need broken, partial
// and very slow requests that a proper client would not send.
class TransportTest : public ApiFixture {
protected:
    // The socket is tied to the given io_context, which must therefore outlive it.
    tcp::socket Connect(asio::io_context& io) {
        tcp::socket socket(io);
        socket.connect({asio::ip::make_address("127.0.0.1"), server_->Port()});
        return socket;
    }

    http::request<http::string_body> QuickLoginRequest(const std::string& deviceId) {
        http::request<http::string_body> req{http::verb::post, "/API_Brisca-1/webresources/Login", 11};
        req.set(http::field::host, "127.0.0.1");
        req.set(http::field::content_type, "application/x-www-form-urlencoded");
        // The device id is pasted into the JSON without escaping, so it must not contain quotes or
        // backslashes.
        const std::string data = Encipher(R"({"method":"quicklogin","deviceid":")" + deviceId + R"("})");
        std::string escaped;
        // These three characters have a meaning of their own in form data; a bare '+', for one, is
        // read as a space. "a+b=" becomes "a%2Bb%3D".
        for (const char c : data) escaped += c == '+' ? "%2B" : c == '/' ? "%2F" : c == '=' ? "%3D" : std::string(1, c);
        req.body() = "data=" + escaped;
        // Sets Content-Length from the body, so it has to come after the body is filled in.
        req.prepare_payload();
        return req;
    }

    // Reads until the server closes; true when it did within the deadline.
    static bool ClosedByServer(tcp::socket& socket, std::chrono::seconds deadline, std::string* received = nullptr) {
        // A blocking read could hang for good on a server that never closes, so the reads run
        // asynchronously on the socket's own io_context, where run_for can limit them. The cast
        // holds because the sockets here are built on a plain io_context.
        asio::io_context& io = static_cast<asio::io_context&>(socket.get_executor().context());
        std::array<char, 4096> chunk;
        bool closed = false;
        // Each finished read starts the next one. An error ends the chain, and both an orderly end
        // of stream and a reset count as closed.
        std::function<void()> readMore = [&] {
            socket.async_read_some(asio::buffer(chunk), [&](boost::system::error_code ec, std::size_t n) {
                if (received) received->append(chunk.data(), n);
                if (ec) {
                    closed = true;
                    return;
                }
                readMore();
            });
        };
        readMore();
        // An io_context that has run out of work stays stopped, and tests call this several times
        // on the same one. Without the restart, run_for would return at once and report the
        // connection as still open.
        io.restart();
        // Returns early once the chain of reads has ended, so the full deadline is spent only when
        // the server keeps the connection open.
        io.run_for(deadline);
        return closed;
    }
};

TEST_F(TransportTest, KeepAliveServesSeveralRequestsOnOneConnection) {
    StartServer();
    asio::io_context io;
    beast::tcp_stream stream(Connect(io));
    // Shared by all the reads on this connection, since it may hold bytes that arrived beyond the
    // end of one response.
    beast::flat_buffer buffer;
    for (int i = 0; i < 3; ++i) {
        auto req = QuickLoginRequest("keepalive-device");
        http::write(stream, req);
        http::response<http::string_body> res;
        http::read(stream, buffer, res);
        EXPECT_EQ(res.result_int(), 200u);
        EXPECT_TRUE(res.keep_alive());
        EXPECT_EQ(Decipher({200, false, res.body()})["message_code"], 1);
    }
}

TEST_F(TransportTest, OversizedBodyIsRefusedAndTheServerStaysUp) {
    options.bodyLimit = 1024;
    StartServer();
    // The body is 4101 bytes against a limit of 1024. The answer is a plain HTTP status, as the
    // request never gets as far as a method.
    const HttpResult big = PostRaw("Login", "data=" + std::string(4096, 'A'));
    EXPECT_EQ(big.status, 413);
    EXPECT_EQ(Post("Login", "quicklogin")["message_code"], 1);
}

TEST_F(TransportTest, GarbageOnTheSocketIsAnsweredWithBadRequest) {
    StartServer();
    // A line that is not HTTP, a negative length, a chunk size that is not hexadecimal, and binary
    // bytes. The last one gives its length of 11 explicitly, because it contains zero bytes that
    // would otherwise cut the string short.
    const std::string garbage[] = {
        "HELLO FISH\r\n\r\n",
        "POST /API_Brisca-1/webresources/Login HTTP/1.1\r\nContent-Length: -5\r\n\r\n",
        "POST /API_Brisca-1/webresources/Login HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
        std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11) + "\r\n\r\n",
    };
    for (const auto& bytes : garbage) {
        asio::io_context io;
        tcp::socket socket = Connect(io);
        asio::write(socket, asio::buffer(bytes));
        std::string received;
        // The test never closes its own end, so the connection can only have been ended by the
        // server, after the 400 it sent.
        EXPECT_TRUE(ClosedByServer(socket, std::chrono::seconds(10), &received));
        EXPECT_TRUE(received.starts_with("HTTP/1.1 400")) << received;
    }
    EXPECT_EQ(Post("Login", "quicklogin")["message_code"], 1);
}

TEST_F(TransportTest, SilentHalfSentAndIdleConnectionsAreClosedAtTheirDeadlines) {
    // Short limits keep the test quick, while the 10 seconds allowed below leave plenty of room
    // for a slow machine.
    options.headerTimeout = std::chrono::milliseconds(200);
    options.bodyTimeout = std::chrono::milliseconds(200);
    options.idleTimeout = std::chrono::milliseconds(200);
    StartServer();
    asio::io_context io;
    tcp::socket silent = Connect(io);
    EXPECT_TRUE(ClosedByServer(silent, std::chrono::seconds(10)));

    tcp::socket halfHeader = Connect(io);
    // The blank line that ends the header is missing, so the server is left waiting for the rest
    // of it.
    asio::write(halfHeader, asio::buffer(std::string("POST /API_Brisca-1/webresources/Login HTTP/1.1\r\nHost: x\r\n")));
    EXPECT_TRUE(ClosedByServer(halfHeader, std::chrono::seconds(10)));

    tcp::socket halfBody = Connect(io);
    // Here the header is complete but promises 100 bytes and only 7 follow, which brings the body
    // timeout into play.
    asio::write(halfBody, asio::buffer(std::string(
        "POST /API_Brisca-1/webresources/Login HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\ndata=AB")));
    EXPECT_TRUE(ClosedByServer(halfBody, std::chrono::seconds(10)));

    // A header trickled in a byte at a time still has to be whole by its deadline.
    tcp::socket trickle = Connect(io);
    // Over 200 bytes at 10 ms each take more than 2 seconds to send, ten times the header timeout.
    // A timeout that started again with each byte would never run out.
    const std::string header = "POST /API_Brisca-1/webresources/Login HTTP/1.1\r\nHost: x\r\nX-Pad: " +
                               std::string(200, 'p') + "\r\n\r\n";
    bool closed = false;
    const auto started = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < header.size() && !closed; ++i) {
        boost::system::error_code ec;
        asio::write(trickle, asio::buffer(&header[i], 1), ec);
        // A failed write shows that the server has closed. Writes can still succeed for a moment
        // after that, so the check below also reads for the end of the stream.
        closed = static_cast<bool>(ec);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(closed || ClosedByServer(trickle, std::chrono::seconds(10)));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));

    beast::tcp_stream idle(Connect(io));
    auto req = QuickLoginRequest("idle-device");
    http::write(idle, req);
    beast::flat_buffer buffer;
    http::response<http::string_body> res;
    http::read(idle, buffer, res);
    // The connection must be open for reuse at this point, or the closing below would say nothing
    // about the idle timeout.
    ASSERT_TRUE(res.keep_alive());
    EXPECT_TRUE(ClosedByServer(idle.socket(), std::chrono::seconds(10))) << "idle keep-alive is closed";
    EXPECT_EQ(Post("Login", "quicklogin")["message_code"], 1);
}

// Connections that send nothing fill neither cap: the one that waited longest makes room,
// so a real request is served at once, and the operator is told.
TEST_F(TransportTest, StalledConnectionsCannotLockOutANewClient) {
    // All connections come from one address, so the cap of 6 per address is reached before the
    // total of 12, and 30 connections go well past both.
    options.maxConnections = 12;
    options.maxConnectionsPerAddress = 6;
    StartServer();
    finshot::log::Capture log;
    asio::io_context io;
    // Keeps every socket open on the client's side, so that any closing is the server's doing.
    // Each sends a request line and then stalls with its header unfinished.
    std::vector<tcp::socket> stalled;
    for (int i = 0; i < 30; ++i) {
        stalled.push_back(Connect(io));
        asio::write(stalled.back(), asio::buffer(std::string("POST /API_Brisca-1/webresources/Login HTTP/1.1\r\n")));
    }
    EXPECT_EQ(Post("Login", "quicklogin")["message_code"], 1);
    EXPECT_TRUE(log.Contains("connection cap reached"));
    EXPECT_TRUE(ClosedByServer(stalled.front(), std::chrono::seconds(10))) << "the oldest stalled one was closed";
}

TEST_F(TransportTest, ManyClientsAtOnceAreAllAnswered) {
    StartServer();
    std::vector<std::unique_ptr<platform::http::WebRequest>> requests;
    // Every request has its own device id, so 30 requests must give 30 different user names. A
    // smaller set at the end would mean mixed-up replies or shared guests.
    for (int i = 0; i < 30; ++i) {
        const std::string json = R"({"method":"quicklogin","deviceid":"crowd-)" + std::to_string(i) + R"("})";
        requests.push_back(client_.Post(Url("Login"), {{"data", Encipher(json)}}));
        requests.back()->Send();
    }
    // A request that never finishes fails the IsDone check below after 20 seconds instead of
    // hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto allDone = [&] {
        for (auto& r : requests)
            if (!r->IsDone()) return false;
        return true;
    };
    while (!allDone() && std::chrono::steady_clock::now() < deadline) {
        client_.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::set<std::string> names;
    for (auto& r : requests) {
        ASSERT_TRUE(r->IsDone());
        const Json reply = Decipher({r->Status(), r->Failed(), r->Text()});
        EXPECT_EQ(reply["message_code"], 1);
        names.insert(reply.value("username", ""));
    }
    EXPECT_EQ(names.size(), requests.size());
}

TEST_F(TransportTest, StopClosesTheListenerAndOpenConnections) {
    StartServer();
    // Taken before the stop, as the port is needed afterwards to probe that nobody listens on it.
    const auto port = server_->Port();
    asio::io_context io;
    beast::tcp_stream open(Connect(io));
    auto req = QuickLoginRequest("stop-device");
    http::write(open, req);
    beast::flat_buffer buffer;
    http::response<http::string_body> res;
    // Completes one exchange first, so the connection is idle and kept alive when the server
    // stops.
    http::read(open, buffer, res);
    ASSERT_TRUE(res.keep_alive());

    server_->Stop();
    server_->Stop();  // twice is fine
    EXPECT_TRUE(ClosedByServer(open.socket(), std::chrono::seconds(10)));

    // Nothing listens any more (poll a moment: the close runs on the server's threads).
    bool refused = false;
    // Tries for up to about 2 seconds, 200 rounds of 10 ms, and ends at the first refused
    // connection.
    for (int i = 0; i < 200 && !refused; ++i) {
        tcp::socket probe(io);
        boost::system::error_code ec;
        probe.connect({asio::ip::make_address("127.0.0.1"), port}, ec);
        refused = static_cast<bool>(ec);
        if (!refused) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(refused);
}

TEST_F(TransportTest, ABusyPortIsReportedAtConstruction) {
    StartServer();
    // Asks for the very port that the running server already holds.
    options.port = server_->Port();
    // This context is never run, so the error can only come from the constructor itself and not
    // from work done later.
    asio::io_context other;
    EXPECT_THROW(finshot::server::ApiServer(other, *storage_, *catalogues_, cipher_, options), boost::system::system_error);
}

}  // namespace

namespace {

// Storage work runs off the network threads: with one network thread, a sign-in stuck in
// the store holds up no other request.
TEST_F(TransportTest, ASlowStoreCallHoldsUpNoOtherRequest) {
    // With a single network thread, a store call made on it would block everything, and the
    // version check below would get no answer.
    ioThreads = 1;
    StartServer();
    Post("Login", "register", {{"username", "marlin42"}, {"pass", "reef-pass"}});
    failing_->Hold("SignInPassword");
    const std::string login = R"({"method":"login","username":"marlin42","password":"reef-pass"})";
    auto slow = client_.Post(Url("Login"), {{"data", Encipher(login)}});
    slow->Send();
    // The sign-in must be stuck in the store before the next request is sent, or the test would
    // prove nothing. It waits up to 10 seconds for that.
    for (int i = 0; i < 2000 && failing_->Waiting() == 0; ++i) {
        client_.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(failing_->Waiting(), 1);

    EXPECT_EQ(Post("CheckVersion", "checkversion")["message_code"], 1);
    // Still unfinished, so the version check was answered during the hold and not after it.
    EXPECT_FALSE(slow->IsDone());

    failing_->Release();
    while (!slow->IsDone()) {
        client_.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Once released, the slow sign-in still gets its normal successful answer.
    EXPECT_EQ(Decipher({slow->Status(), slow->Failed(), slow->Text()})["message_code"], 1);
}

}  // namespace
