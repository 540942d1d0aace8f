/*
 * Listens on a free loopback port and serves each connection in a coroutine of its own, on two
 * threads that run one io_context. Serve logs a request under the mutex, then calls the handler
 * and writes its reply, so a request can be seen through Requests while its reply is still
 * pending. FormField picks one value out of such a recorded body.
 */
#include "HttpPeer.h"

#include <boost/asio/experimental/as_tuple.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using asio::ip::tcp;

namespace {
constexpr auto kTuple = asio::experimental::as_tuple(asio::use_awaitable);

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

std::string Unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') out += ' ';
        else if (s[i] == '%' && i + 2 < s.size()) {
            // "%2B" gives 2 * 16 + 11 = 43, a plus sign. A digit Hex does not know counts as 0,
            // and a '%' with fewer than two characters after it is kept as it stands.
            out += static_cast<char>(Hex(s[i + 1]) * 16 + Hex(s[i + 2]));
            i += 2;
        } else out += s[i];
    }
    return out;
}
}  // namespace

HttpPeer::HttpPeer(Handler handler)
    : handler_(std::move(handler)), acceptor_(io_, tcp::endpoint(asio::ip::address_v4::loopback(), 0)) {
    port_ = acceptor_.local_endpoint().port();
    // Queued before the threads start, since io_.run() returns at once when there is no work.
    asio::co_spawn(io_, Accept(), asio::detached);
    for (int i = 0; i < 2; ++i) threads_.emplace_back([this] { io_.run(); });
}

HttpPeer::~HttpPeer() {
    io_.stop();
    for (auto& t : threads_) t.join();
}

std::string HttpPeer::Url(const std::string& target) const {
    return "http://127.0.0.1:" + std::to_string(port_) + target;
}

std::vector<HttpPeer::Request> HttpPeer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

asio::awaitable<void> HttpPeer::Accept() {
    for (;;) {
        auto [ec, socket] = co_await acceptor_.async_accept(kTuple);
        if (ec) co_return;
        asio::co_spawn(io_, Serve(std::move(socket)), asio::detached);
    }
}

asio::awaitable<void> HttpPeer::Serve(tcp::socket socket) {
    beast::tcp_stream stream(std::move(socket));
    // Lives outside the loop because a read may already take in bytes of the next request.
    beast::flat_buffer buffer;
    for (;;) {
        http::request<http::string_body> request;
        auto [readError, readBytes] = co_await http::async_read(stream, buffer, request, kTuple);
        if (readError) co_return;
        Request received{std::string(request.method_string()), std::string(request.target()), request.body()};
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(received);
        }
        // Called without the lock, and possibly on both threads at once: the handler may block or
        // call Requests, but must guard what it shares.
        const Reply reply = handler_(received);
        http::response<http::string_body> response(static_cast<http::status>(reply.status), request.version());
        response.set(http::field::content_type, "text/plain");
        response.body() = reply.body;
        response.keep_alive(request.keep_alive());
        response.prepare_payload();
        auto [writeError, writeBytes] = co_await http::async_write(stream, response, kTuple);
        if (writeError || !request.keep_alive()) co_return;
    }
}

std::string FormField(const std::string& body, const std::string& name) {
    std::size_t start = 0;
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        // Split before unescaping, so a "%26" inside a value does not end the field.
        const std::string pair = body.substr(start, end - start);
        const std::size_t eq = pair.find('=');
        if (Unescape(pair.substr(0, eq)) == name) return eq == std::string::npos ? "" : Unescape(pair.substr(eq + 1));
        start = end + 1;
    }
    return {};
}
