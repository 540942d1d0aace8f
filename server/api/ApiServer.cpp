#include "server/api/ApiServer.h"

#include "platform/log/Log.h"
#include "server/api/ApiDispatcher.h"
#include "server/api/HttpAnswer.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <map>
#include <mutex>

namespace finshot::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

constexpr auto kTuple = asio::as_tuple(asio::use_awaitable);
constexpr std::size_t kHeaderLimit = 8 * 1024;

struct Connection {
    explicit Connection(tcp::socket socket) : stream(std::move(socket)) {}
    beast::tcp_stream stream;
    std::string peer;
};

std::string PeerText(const tcp::socket& socket) {
    boost::system::error_code ec;
    const auto endpoint = socket.remote_endpoint(ec);
    if (ec) return "?";
    return endpoint.address().to_string() + ":" + std::to_string(endpoint.port());
}

http::response<http::string_body> ToResponse(HttpAnswer answer, unsigned version, bool keepAlive) {
    http::response<http::string_body> res{static_cast<http::status>(answer.status), version};
    res.set(http::field::server, "finshot");
    res.set(http::field::content_type, answer.contentType);
    if (answer.allowPostOnly) res.set(http::field::allow, "POST");
    res.body() = std::move(answer.body);
    res.keep_alive(keepAlive);
    res.prepare_payload();
    return res;
}

// Errors after which the peer gets no answer: it left, went quiet or we are closing.
bool IsSilentEnd(const boost::system::error_code& ec) {
    return ec == http::error::end_of_stream || ec == beast::error::timeout || ec == asio::error::eof ||
           ec == asio::error::operation_aborted || ec == asio::error::connection_reset ||
           ec == asio::error::bad_descriptor || ec == http::error::partial_message;
}

}  // namespace

struct ApiServer::Core : std::enable_shared_from_this<ApiServer::Core> {
    Core(asio::io_context& io, Storage& storage, const CatalogueSet& catalogues, platform::crypto::Cipher cipher,
         ApiOptions opts)
        : io(io),
          options(std::move(opts)),
          dispatcher(storage, catalogues, std::move(cipher), options),
          strand(asio::make_strand(io)),
          acceptor(strand),
          workers(std::max<std::size_t>(1, options.workerThreads)) {}

    asio::awaitable<void> Accept();
    asio::awaitable<void> Serve(std::shared_ptr<Connection> connection, std::uint64_t id);
    void Forget(std::uint64_t id);
    void Stop();

    asio::io_context& io;
    const ApiOptions options;
    ApiDispatcher dispatcher;
    asio::strand<asio::io_context::executor_type> strand;  // the acceptor's
    tcp::acceptor acceptor;
    std::uint16_t port = 0;

    std::mutex mutex;
    bool stopped = false;
    std::uint64_t nextId = 0;
    std::map<std::uint64_t, std::weak_ptr<Connection>> connections;

    asio::thread_pool workers;  // last: joined before the dispatcher goes
};

asio::awaitable<void> ApiServer::Core::Accept() {
    auto self = shared_from_this();
    asio::steady_timer backoff(strand);
    for (;;) {
        auto [ec, socket] = co_await acceptor.async_accept(asio::make_strand(io), kTuple);
        if (ec) {
            if (ec == asio::error::operation_aborted || !acceptor.is_open()) co_return;
            // Out of descriptors and the like: wait a little instead of spinning.
            log::Warn("api: accept failed: {}", ec.message());
            backoff.expires_after(std::chrono::milliseconds(100));
            co_await backoff.async_wait(kTuple);
            continue;
        }
        auto connection = std::make_shared<Connection>(std::move(socket));
        connection->peer = PeerText(connection->stream.socket());
        std::uint64_t id = 0;
        {
            std::lock_guard lock(mutex);
            if (stopped) co_return;
            if (connections.size() >= options.maxConnections) {
                log::Warn("api: {} refused: {} connections open", connection->peer, connections.size());
                boost::system::error_code ignored;
                connection->stream.socket().close(ignored);
                continue;
            }
            id = ++nextId;
            connections[id] = connection;
        }
        auto executor = connection->stream.get_executor();
        asio::co_spawn(executor, Serve(std::move(connection), id), asio::detached);
    }
}

asio::awaitable<void> ApiServer::Core::Serve(std::shared_ptr<Connection> connection, std::uint64_t id) {
    auto self = shared_from_this();
    auto& stream = connection->stream;
    beast::flat_buffer buffer;
    for (;;) {
        http::request_parser<http::string_body> parser;
        parser.header_limit(kHeaderLimit);
        parser.body_limit(options.bodyLimit);
        stream.expires_after(options.readTimeout);
        auto [readError, readBytes] = co_await http::async_read(stream, buffer, parser, kTuple);
        (void)readBytes;
        if (readError) {
            if (IsSilentEnd(readError)) break;
            // A request we cannot read: say so once and close, since the stream is out of step.
            const bool tooBig = readError == http::error::body_limit || readError == http::error::header_limit;
            log::Info("api {} bad request: {}", connection->peer, readError.message());
            HttpAnswer answer{tooBig ? 413u : 400u, tooBig ? "Request too large" : "Bad request"};
            auto res = ToResponse(std::move(answer), 11, false);
            stream.expires_after(options.writeTimeout);
            co_await http::async_write(stream, res, kTuple);
            break;
        }
        auto& req = parser.get();
        HttpAsk ask{std::string_view(req.method_string().data(), req.method_string().size()),
                    std::string_view(req.target().data(), req.target().size()), req.body(), connection->peer};
        HttpAnswer answer;
        try {
            answer = co_await asio::co_spawn(
                workers, [this, &ask]() -> asio::awaitable<HttpAnswer> { co_return dispatcher.Handle(ask); },
                asio::use_awaitable);
        } catch (const std::exception& e) {
            log::Error("api {}: request failed: {}", connection->peer, e.what());
            answer = HttpAnswer{500, "Internal server error"};
        }
        auto res = ToResponse(std::move(answer), req.version(), req.keep_alive());
        stream.expires_after(options.writeTimeout);
        auto [writeError, writeBytes] = co_await http::async_write(stream, res, kTuple);
        (void)writeBytes;
        if (writeError || !res.keep_alive()) break;
    }
    boost::system::error_code ignored;
    stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream.socket().close(ignored);
    Forget(id);
}

void ApiServer::Core::Forget(std::uint64_t id) {
    std::lock_guard lock(mutex);
    connections.erase(id);
}

void ApiServer::Core::Stop() {
    std::vector<std::shared_ptr<Connection>> open;
    {
        std::lock_guard lock(mutex);
        if (stopped) return;
        stopped = true;
        for (auto& [id, weak] : connections)
            if (auto connection = weak.lock()) open.push_back(std::move(connection));
    }
    asio::post(strand, [self = shared_from_this()] {
        boost::system::error_code ignored;
        self->acceptor.close(ignored);
    });
    for (auto& connection : open) {
        auto executor = connection->stream.get_executor();
        asio::post(executor, [connection] {
            boost::system::error_code ignored;
            connection->stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
            connection->stream.socket().close(ignored);
        });
    }
}

ApiServer::ApiServer(asio::io_context& io, Storage& storage, const CatalogueSet& catalogues,
                     platform::crypto::Cipher cipher, ApiOptions options)
    : core_(std::make_shared<Core>(io, storage, catalogues, std::move(cipher), std::move(options))) {
    const tcp::endpoint endpoint(asio::ip::make_address(core_->options.bindAddress), core_->options.port);
    auto& acceptor = core_->acceptor;
    acceptor.open(endpoint.protocol());
    acceptor.set_option(asio::socket_base::reuse_address(true));
    acceptor.bind(endpoint);
    acceptor.listen(asio::socket_base::max_listen_connections);
    core_->port = acceptor.local_endpoint().port();
    asio::co_spawn(core_->strand, core_->Accept(), asio::detached);
}

ApiServer::~ApiServer() { Stop(); }

std::uint16_t ApiServer::Port() const { return core_->port; }

void ApiServer::Stop() { core_->Stop(); }

}  // namespace finshot::server
