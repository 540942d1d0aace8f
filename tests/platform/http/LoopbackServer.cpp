/*
 * Runs an HTTP server whose connections are coroutines on one io_context, driven by two threads.
 * Accept takes a connection and spawns Serve for it, which reads requests one after another,
 * records each, waits if its target is held, then asks the handler for the reply. The test's
 * thread and the io threads share the record, the held targets and the waiting timers under
 * mutex_. Hold must come before the request it should stop, as Serve looks at held_ once per
 * request.
 */
#include "LoopbackServer.h"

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

// Plus signs become spaces and %XX becomes one byte, so "x%26y+z" gives "x&y z". A percent sign
// with fewer than two characters after it is copied as it stands.
std::string Unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') out += ' ';
        else if (s[i] == '%' && i + 2 < s.size()) {
            out += static_cast<char>(Hex(s[i + 1]) * 16 + Hex(s[i + 2]));
            i += 2;
        } else out += s[i];
    }
    return out;
}
}  // namespace

LoopbackServer::LoopbackServer(Handler handler)
    : handler_(std::move(handler)), acceptor_(io_, tcp::endpoint(asio::ip::address_v4::loopback(), 0)) {
    port_ = acceptor_.local_endpoint().port();
    // Accept is queued before the threads start, because run() returns at once when the io_context
    // has no work.
    asio::co_spawn(io_, Accept(), asio::detached);
    for (int i = 0; i < 2; ++i) threads_.emplace_back([this] { io_.run(); });
}

LoopbackServer::~LoopbackServer() {
    io_.stop();
    for (auto& t : threads_) t.join();
}

std::string LoopbackServer::Url(const std::string& target) const {
    return "http://127.0.0.1:" + std::to_string(port_) + target;
}

void LoopbackServer::Hold(const std::string& target) {
    std::lock_guard lock(mutex_);
    held_.insert(target);
}

void LoopbackServer::Release(const std::string& target) {
    {
        // The target leaves held_ first, so requests looked up from now on pass straight through;
        // the ones already waiting are then woken by cancelling their timers on the io_context.
        std::lock_guard lock(mutex_);
        held_.erase(target);
    }
    asio::post(io_, [this, target] {
        std::lock_guard lock(mutex_);
        auto [from, to] = waiting_.equal_range(target);
        for (auto it = from; it != to; ++it) it->second->cancel();
    });
}

std::vector<LoopbackServer::Received> LoopbackServer::Requests() const {
    std::lock_guard lock(mutex_);
    return received_;
}

std::size_t LoopbackServer::CountReceived(const std::string& target) const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& r : received_) n += r.target == target;
    return n;
}

asio::awaitable<void> LoopbackServer::Accept() {
    for (;;) {
        auto [ec, socket] = co_await acceptor_.async_accept(kTuple);
        if (ec) co_return;
        asio::co_spawn(io_, Serve(std::move(socket)), asio::detached);
    }
}

asio::awaitable<void> LoopbackServer::Serve(tcp::socket socket) {
    beast::tcp_stream stream(std::move(socket));
    beast::flat_buffer buffer;
    for (;;) {
        // A parser takes one message only, so each request gets a new one, while the buffer lives
        // across the loop because it can already hold bytes of the next request.
        http::request_parser<http::string_body> parser;
        // Beast's default limit for a request body is 1 MiB, too small for a post of 2,000,000
        // bytes.
        parser.body_limit(64 * 1024 * 1024);
        auto [readError, readBytes] = co_await http::async_read(stream, buffer, parser, kTuple);
        if (readError) co_return;
        http::request<http::string_body> request = parser.release();

        Received received{std::string(request.method_string()), std::string(request.target()),
                          std::string(request[http::field::content_type]), request.body()};
        // This timer never expires by itself; the wait ends when Release cancels it.
        asio::steady_timer gate(io_, asio::steady_timer::time_point::max());
        bool held = false;
        {
            std::lock_guard lock(mutex_);
            received_.push_back(received);
            if (held_.contains(received.target)) {
                held = true;
                waiting_.emplace(received.target, &gate);
            }
        }
        if (held) {
            co_await gate.async_wait(kTuple);
            std::lock_guard lock(mutex_);
            // Several requests for one target can wait together, so the entry is found by the
            // timer's address. It must go before gate leaves scope, or Release would reach a dead
            // pointer.
            for (auto it = waiting_.begin(); it != waiting_.end(); ++it)
                if (it->second == &gate) {
                    waiting_.erase(it);
                    break;
                }
        }

        // Called without the lock and from either io thread, so the handler can run for two
        // connections at once.
        const Reply reply = handler_(received);
        http::response<http::string_body> response(static_cast<http::status>(reply.status), request.version());
        response.set(http::field::content_type, "application/octet-stream");
        if (!reply.location.empty()) response.set(http::field::location, reply.location);
        response.body() = reply.body;
        response.keep_alive(request.keep_alive());
        response.prepare_payload();
        auto [writeError, writeBytes] = co_await http::async_write(stream, response, kTuple);
        if (writeError || !request.keep_alive()) co_return;
    }
}

// Splits at '&' and '=' before unescaping, so escaped separators stay in the value: for
// "a=1&b=x%26y" and the name b, the second pair gives "x&y". The first match wins, and a missing
// field gives the same empty string as an empty one.
std::string FormField(const std::string& body, const std::string& name) {
    std::size_t start = 0;
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        const std::string pair = body.substr(start, end - start);
        const std::size_t eq = pair.find('=');
        if (Unescape(pair.substr(0, eq)) == name) return eq == std::string::npos ? "" : Unescape(pair.substr(eq + 1));
        start = end + 1;
    }
    return {};
}
