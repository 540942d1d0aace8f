/*
 * Accepts connections, reads HTTP requests from them and turns each into an HttpAnswer, with
 * sockets on the caller's io_context and the answers worked out on thread pools. Accept registers
 * a connection under the caps and starts one Serve coroutine for it, which loops over read, Answer
 * and write until an error or a request without keep-alive ends it. Answer tries the optional GET
 * pages first and then passes the request through the dispatcher's Open and Run. The connection
 * table, the counts per address and the page functions are shared between threads under
 * Core::mutex, while socket work stays on each connection's own strand. ApiServer is a thin
 * handle: the running coroutines hold Core too, so Core can outlive it.
 */
#include "server/api/ApiServer.h"

#include "platform/log/Log.h"
#include "server/api/ApiDispatcher.h"
#include "server/api/HttpAnswer.h"
#include "server/api/PlayPage.h"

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
#include <atomic>
#include <tuple>
#include <functional>
#include <map>
#include <mutex>

namespace finshot::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// Makes an awaited operation hand back its error code as the first tuple element instead of
// throwing, so the loops below can treat errors as ordinary control flow.
constexpr auto kTuple = asio::as_tuple(asio::use_awaitable);
// In bytes; a longer header ends the read with header_limit, which Serve answers with 413.
constexpr std::size_t kHeaderLimit = 8 * 1024;

// One client socket with its place in the closing order. peer and address are written before the
// connection enters the table and not changed afterwards, so they may be read without the lock.
struct Connection {
    explicit Connection(tcp::socket socket) : stream(std::move(socket)) {}
    beast::tcp_stream stream;
    std::string peer;
    std::string address;
    // Guarded by Core::mutex.
    bool busy = false;  // a request of it is being answered
    // Starts at the accept, so a client that never sends a request grows older in MakeRoom's eyes
    // from the moment it connects.
    std::chrono::steady_clock::time_point waitingSince = std::chrono::steady_clock::now();
};

// Returns "address:port" for the log and sets `address` to the bare address, the key of the
// per-address cap. When the peer has already gone it returns "?" and leaves `address` untouched;
// connections in that state are then counted together under the empty address.
std::string PeerText(const tcp::socket& socket, std::string& address) {
    boost::system::error_code ec;
    const auto endpoint = socket.remote_endpoint(ec);
    if (ec) return "?";
    address = endpoint.address().to_string();
    return address + ":" + std::to_string(endpoint.port());
}

// Copies the header fields out of `answer` before its body is moved away. prepare_payload comes
// last because it derives Content-Length from the finished body.
http::response<http::string_body> ToResponse(HttpAnswer answer, unsigned version, bool keepAlive) {
    http::response<http::string_body> res{static_cast<http::status>(answer.status), version};
    res.set(http::field::server, "finshot");
    res.set(http::field::content_type, answer.contentType);
    if (answer.allowPostOnly) res.set(http::field::allow, "POST");
    if (!answer.location.empty()) res.set(http::field::location, answer.location);
    if (answer.noCache) res.set(http::field::cache_control, "no-cache");
    res.body() = std::move(answer.body);
    res.keep_alive(keepAlive);
    res.prepare_payload();
    return res;
}

// Errors after which the peer gets no answer: it left, went quiet or we are closing.
bool IsSilentEnd(const boost::system::error_code& ec) {
    // A timeout counts as silent as well, so a client that misses its header or body deadline is
    // disconnected without a 4xx.
    return ec == http::error::end_of_stream || ec == beast::error::timeout || ec == asio::error::eof ||
           ec == asio::error::operation_aborted || ec == asio::error::connection_reset ||
           ec == asio::error::bad_descriptor || ec == http::error::partial_message;
}

// Ignores errors so that it may be called again on a closed socket, as happens when MakeRoom or
// Stop closes first and Serve closes on its way out. Once Serve runs, call it only on the
// connection's strand, because the stream is not made for use from two threads at once.
void Close(const std::shared_ptr<Connection>& connection) {
    boost::system::error_code ignored;
    connection->stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
    connection->stream.socket().close(ignored);
}

}  // namespace

// The state behind ApiServer, held by shared_ptr so that coroutines still winding down after Stop
// keep it alive. Member order matters: the dispatcher is built from the `options` member, not from
// the moved-from `opts`, and the acceptor from `strand`, so both must be declared after what they
// use.
struct ApiServer::Core : std::enable_shared_from_this<ApiServer::Core> {
    Core(asio::io_context& io, Storage& storage, const CatalogueSet& catalogues, platform::crypto::Cipher cipher,
         ApiOptions opts)
        : io(io),
          options(std::move(opts)),
          dispatcher(storage, catalogues, std::move(cipher), options),
          strand(asio::make_strand(io)),
          acceptor(strand),
          workers(std::max<std::size_t>(1, options.workerThreads)),
          signInPool(std::max<std::size_t>(1, options.signInThreads)) {}

    asio::awaitable<void> Accept();
    asio::awaitable<void> Serve(std::shared_ptr<Connection> connection, std::uint64_t id);
    asio::awaitable<HttpAnswer> Answer(const HttpAsk& ask);
    // Under `mutex`: room for one more connection from `address`, closing the longest-waiting
    // one of the full scope; false when every connection of that scope is busy.
    bool MakeRoom(const std::string& address, const std::string& peer);
    void SetBusy(std::uint64_t id, bool busy);
    void Forget(std::uint64_t id);
    void Stop();

    asio::io_context& io;
    const ApiOptions options;
    ApiDispatcher dispatcher;
    asio::strand<asio::io_context::executor_type> strand;  // the acceptor's
    tcp::acceptor acceptor;
    std::uint16_t port = 0;

    // Guards everything from here to `play` except the atomic, and also busy and waitingSince of
    // each connection. Page functions are copied out under it and called after it is released.
    std::mutex mutex;
    bool stopped = false;
    std::uint64_t nextId = 0;
    // Holds a connection from its accept until Forget, or until MakeRoom evicts it. Ids are not
    // reused, so a late SetBusy or Forget for an evicted connection finds nothing and cannot touch
    // another one.
    std::map<std::uint64_t, std::shared_ptr<Connection>> connections;
    // Number of entries in `connections` for each address. Both places that remove a connection
    // lower it, and an entry that reaches 0 is erased so that departed addresses do not pile up.
    std::map<std::string, std::size_t> perAddress;
    // Cap lines are logged at most every few seconds, with how many were left out.
    std::chrono::steady_clock::time_point lastCapLog{};
    std::size_t capsSinceLog = 0;

    // Slow requests running or waiting for signInPool, counted together.
    std::atomic<std::size_t> slowInFlight{0};
    std::function<std::string()> metrics;  // under `mutex`; GET /metrics when set
    std::function<std::string()> directory;  // under `mutex`; GET <base>directory when set
    std::function<std::optional<HttpAnswer>(std::string_view)> play;  // under `mutex`; GET /play/... when set
    asio::thread_pool workers;     // last: joined before the dispatcher goes
    asio::thread_pool signInPool;
};

asio::awaitable<void> ApiServer::Core::Accept() {
    // Keeps Core alive while the loop waits. shared_from_this needs an existing shared_ptr, which
    // is why the ApiServer constructor starts this coroutine and Core's own constructor does not.
    auto self = shared_from_this();
    asio::steady_timer backoff(strand);
    for (;;) {
        // Each accepted socket gets a strand of its own, so its reads, writes and posted Close run
        // one at a time even when several threads run `io`.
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
        connection->peer = PeerText(connection->stream.socket(), connection->address);
        std::uint64_t id = 0;
        {
            std::lock_guard lock(mutex);
            // Checked under the same lock with which Stop sets the flag and copies the table: a
            // connection is either registered in time for Stop to close it, or dropped here.
            if (stopped) co_return;
            if (!MakeRoom(connection->address, connection->peer)) {
                // Called directly rather than posted, since no coroutine uses this connection yet.
                Close(connection);
                continue;
            }
            id = ++nextId;
            connections[id] = connection;
            ++perAddress[connection->address];
        }
        // Taken before the call because `connection` is moved into Serve there, and the order in
        // which arguments are evaluated is not fixed.
        auto executor = connection->stream.get_executor();
        asio::co_spawn(executor, Serve(std::move(connection), id), asio::detached);
    }
}

// Picks the idle connection with the oldest waitingSince. If the address is at its cap, only
// connections of that address qualify, even when the total is full too; closing one of them lowers
// both counts. With a cap of 128 per address, the 129th connection from one address therefore
// costs that address its own longest-waiting one, not somebody else's.
bool ApiServer::Core::MakeRoom(const std::string& address, const std::string& peer) {
    const auto from = perAddress.find(address);
    const bool addressFull = from != perAddress.end() && from->second >= options.maxConnectionsPerAddress;
    const bool allFull = connections.size() >= options.maxConnections;
    if (!addressFull && !allFull) return true;

    auto victim = connections.end();
    for (auto it = connections.begin(); it != connections.end(); ++it) {
        const Connection& c = *it->second;
        if (c.busy || (addressFull && c.address != address)) continue;
        if (victim == connections.end() || c.waitingSince < victim->second->waitingSince) victim = it;
    }
    const auto now = std::chrono::steady_clock::now();
    ++capsSinceLog;
    // For example, after a logged hit at 0 s, hits at 1 s and 2 s are only counted, and one at 6 s
    // logs "3 times", itself included.
    if (now - lastCapLog >= std::chrono::seconds(5)) {
        const std::string scope = addressFull ? std::to_string(options.maxConnectionsPerAddress) + " from " + address
                                              : std::to_string(options.maxConnections) + " in all";
        if (victim == connections.end())
            log::Warn("api: connection cap reached ({} open); {} refused, every connection is busy ({} times since "
                      "the last such line)", scope, peer, capsSinceLog);
        else
            log::Warn("api: connection cap reached ({} open); closing {}, which waited longest ({} times since the "
                      "last such line)", scope, victim->second->peer, capsSinceLog);
        lastCapLog = now;
        capsSinceLog = 0;
    }
    if (victim == connections.end()) return false;
    auto connection = victim->second;
    // The victim is counted out here and not when its coroutine ends, so the new connection can
    // take the place at once; Forget later finds no entry and does not count it down again.
    if (--perAddress[connection->address] == 0) perAddress.erase(connection->address);
    connections.erase(victim);
    // Posted to the victim's strand because its Serve may be in the middle of a read there. The
    // close aborts that read, and Serve then ends silently.
    asio::post(connection->stream.get_executor(), [connection] { Close(connection); });
    return true;
}

// Busy connections are passed over by MakeRoom, so a request being worked on does not lose its
// socket to a newcomer. Going idle restarts waitingSince, which puts the connection at the back of
// the closing order.
void ApiServer::Core::SetBusy(std::uint64_t id, bool busy) {
    std::lock_guard lock(mutex);
    const auto it = connections.find(id);
    if (it == connections.end()) return;
    it->second->busy = busy;
    if (!busy) it->second->waitingSince = std::chrono::steady_clock::now();
}

// Runs on the connection's strand and only waits there; each co_spawn moves the work to a pool and
// resumes here with its result. The lambdas may capture locals and `ask` by reference because this
// frame stays suspended until they finish. An exception thrown in a pool comes out of the co_await
// and reaches Serve.
asio::awaitable<HttpAnswer> ApiServer::Core::Answer(const HttpAsk& ask) {
    // The query is cut off before comparing, so "/metrics?x=1" matches as well; without a '?',
    // find gives npos and substr keeps the whole target.
    if (ask.method == "GET" && ask.target.substr(0, ask.target.find('?')) == "/metrics") {
        std::function<std::string()> text;
        {
            std::lock_guard lock(mutex);
            // Copied so that text() can run without the mutex and SetMetrics may replace the
            // function meanwhile. If none is set, the request goes on to the dispatcher like any
            // other.
            text = metrics;
        }
        if (text)
            co_return co_await asio::co_spawn(
                workers, [&text]() -> asio::awaitable<HttpAnswer> {
                    co_return HttpAnswer{200, text(), "text/plain; version=0.0.4; charset=utf-8"};
                },
                asio::use_awaitable);
    }
    if (ask.method == "GET" && ask.target.substr(0, ask.target.find('?')) == std::string(kApiBasePath) + "directory") {
        std::function<std::string()> text;
        {
            std::lock_guard lock(mutex);
            text = directory;
        }
        if (text)
            co_return co_await asio::co_spawn(
                workers, [&text]() -> asio::awaitable<HttpAnswer> {
                    co_return HttpAnswer{200, text(), "application/json"};
                },
                asio::use_awaitable);
    }
    // Compares without the last character of kPlayPath, so a target that lacks just that character
    // still reaches the page function. When that function returns no answer, the request falls
    // through to the dispatcher.
    if (ask.method == "GET" && ask.target.substr(0, kPlayPath.size() - 1) == kPlayPath.substr(0, kPlayPath.size() - 1)) {
        std::function<std::optional<HttpAnswer>(std::string_view)> page;
        {
            std::lock_guard lock(mutex);
            page = play;
        }
        const std::string_view path = ask.target.substr(0, ask.target.find('?'));
        // Files are read on the workers, never on the connections' thread.
        if (page)
            if (auto answer = co_await asio::co_spawn(
                    workers, [&page, path]() -> asio::awaitable<std::optional<HttpAnswer>> { co_return page(path); },
                    asio::use_awaitable))
                co_return std::move(*answer);
    }
    ApiRequest request = co_await asio::co_spawn(
        workers, [this, &ask]() -> asio::awaitable<ApiRequest> { co_return dispatcher.Open(ask); },
        asio::use_awaitable);
    // Slow() is also false for a request that Open has already answered, so Run receives those
    // too.
    if (!request.Slow()) {
        co_return co_await asio::co_spawn(
            workers, [this, &request]() -> asio::awaitable<HttpAnswer> { co_return dispatcher.Run(request); },
            asio::use_awaitable);
    }
    // Password hashing waits on its own pool; a full queue is answered at once.
    if (slowInFlight.fetch_add(1) >= options.signInThreads + options.signInQueue) {
        // Takes back the place just counted. With 2 threads and a queue of 64 the limit is 66: the
        // 66th request at once sees 65 before it and runs, the 67th sees 66 and gets Busy.
        slowInFlight.fetch_sub(1);
        co_return dispatcher.Busy(request);
    }
    // Gives the place back on every way out, including an exception from Run; a lost decrement
    // would shrink the pool's capacity for good.
    struct Release {
        std::atomic<std::size_t>& count;
        ~Release() { count.fetch_sub(1); }
    } release{slowInFlight};
    co_return co_await asio::co_spawn(
        signInPool, [this, &request]() -> asio::awaitable<HttpAnswer> { co_return dispatcher.Run(request); },
        asio::use_awaitable);
}

// Owns the connection for its whole life. Each way out of the loop leads to Close and Forget at
// the end, which frees its place under the caps.
asio::awaitable<void> ApiServer::Core::Serve(std::shared_ptr<Connection> connection, std::uint64_t id) {
    auto self = shared_from_this();
    auto& stream = connection->stream;
    beast::flat_buffer buffer;
    for (bool first = true;; first = false) {
        // Between kept-alive requests: the next one must start within the idle deadline.
        if (!first && buffer.size() == 0) {
            // Skipped when the last read already brought in bytes of the next request, since that
            // request has then started. The first request skips it too, so its header deadline
            // runs from the connect.
            stream.expires_after(options.idleTimeout);
            auto [idleError, got] = co_await stream.async_read_some(buffer.prepare(4096), kTuple);
            if (idleError) break;
            buffer.commit(got);
        }
        // A fresh parser for each request, as one parser reads a single message. `buffer` lives
        // outside the loop because it may hold the start of the next request.
        http::request_parser<http::string_body> parser;
        parser.header_limit(kHeaderLimit);
        parser.body_limit(options.bodyLimit);
        stream.expires_after(options.headerTimeout);
        auto [readError, readBytes] = co_await http::async_read_header(stream, buffer, parser, kTuple);
        (void)readBytes;
        // A request without a body is complete after its header and needs no second read.
        if (!readError && !parser.is_done()) {
            stream.expires_after(options.bodyTimeout);
            std::tie(readError, readBytes) = co_await http::async_read(stream, buffer, parser, kTuple);
        }
        if (readError) {
            if (IsSilentEnd(readError)) break;
            // A request we cannot read: say so once and close, since the stream is out of step.
            const bool tooBig = readError == http::error::body_limit || readError == http::error::header_limit;
            log::Info("api {} bad request: {}", connection->peer, readError.message());
            HttpAnswer answer{tooBig ? 413u : 400u, tooBig ? "Request too large" : "Bad request"};
            // 11 stands for HTTP/1.1; the request's own version may not have been parsed.
            // Keep-alive is off because the rest of the stream cannot be split into requests any
            // more.
            auto res = ToResponse(std::move(answer), 11, false);
            stream.expires_after(options.writeTimeout);
            co_await http::async_write(stream, res, kTuple);
            break;
        }
        auto& req = parser.get();
        // Holds views into the parser's request, so `parser` must stay alive and unchanged until
        // Answer has returned.
        HttpAsk ask{std::string_view(req.method_string().data(), req.method_string().size()),
                    std::string_view(req.target().data(), req.target().size()), req.body(), connection->peer,
                    connection->address};
        SetBusy(id, true);
        HttpAnswer answer;
        // Without this catch an exception would leave the coroutine before Close and Forget, and
        // the connection would stay counted under the caps. The client gets a 500 and may keep
        // using the connection.
        try {
            answer = co_await Answer(ask);
        } catch (const std::exception& e) {
            log::Error("api {}: request failed: {}", connection->peer, e.what());
            answer = HttpAnswer{500, "Internal server error"};
        }
        SetBusy(id, false);
        auto res = ToResponse(std::move(answer), req.version(), req.keep_alive());
        stream.expires_after(options.writeTimeout);
        auto [writeError, writeBytes] = co_await http::async_write(stream, res, kTuple);
        (void)writeBytes;
        // res.keep_alive() repeats what the request asked for, so "Connection: close" ends the
        // loop after the answer is written.
        if (writeError || !res.keep_alive()) break;
    }
    Close(connection);
    Forget(id);
}

void ApiServer::Core::Forget(std::uint64_t id) {
    std::lock_guard lock(mutex);
    const auto it = connections.find(id);
    if (it == connections.end()) return;  // closed to make room: already counted out
    if (--perAddress[it->second->address] == 0) perAddress.erase(it->second->address);
    connections.erase(it);
}

// Only marks and copies under the lock; the closing is posted to the strands that own the acceptor
// and the sockets, so it may still be pending when this returns. Accept and the Serve coroutines
// then end on their aborted operations, and each Serve removes its own table entry.
void ApiServer::Core::Stop() {
    std::vector<std::shared_ptr<Connection>> open;
    {
        std::lock_guard lock(mutex);
        if (stopped) return;
        stopped = true;
        for (auto& [id, connection] : connections) open.push_back(connection);
    }
    asio::post(strand, [self = shared_from_this()] {
        boost::system::error_code ignored;
        self->acceptor.close(ignored);
    });
    for (auto& connection : open) {
        auto executor = connection->stream.get_executor();
        asio::post(executor, [connection] { Close(connection); });
    }
}

ApiServer::ApiServer(asio::io_context& io, Storage& storage, const CatalogueSet& catalogues,
                     platform::crypto::Cipher cipher, ApiOptions options)
    : core_(std::make_shared<Core>(io, storage, catalogues, std::move(cipher), std::move(options))) {
    // make_address takes only a numeric address and throws system_error for a host name.
    const tcp::endpoint endpoint(asio::ip::make_address(core_->options.bindAddress), core_->options.port);
    auto& acceptor = core_->acceptor;
    acceptor.open(endpoint.protocol());
    // Must be set before bind; on POSIX systems it lets a restarted server bind while old
    // connections of that port are still in TIME_WAIT.
    acceptor.set_option(asio::socket_base::reuse_address(true));
    acceptor.bind(endpoint);
    acceptor.listen(asio::socket_base::max_listen_connections);
    // Read back from the socket because with port 0 the system picks the number. It is set before
    // Accept starts and not changed later, so Port() needs no lock.
    core_->port = acceptor.local_endpoint().port();
    asio::co_spawn(core_->strand, core_->Accept(), asio::detached);
}

ApiServer::~ApiServer() { Stop(); }

std::uint16_t ApiServer::Port() const { return core_->port; }

void ApiServer::Stop() { core_->Stop(); }

// Takes effect from the next request; one already running keeps its own copy. An empty function
// turns the page off again. The function is called on the worker threads, possibly several at a
// time, so it must allow that.
void ApiServer::SetMetrics(std::function<std::string()> text) {
    std::lock_guard lock(core_->mutex);
    core_->metrics = std::move(text);
}

// The function receives the path without its query, as a view that is valid only during the call.
// It runs on the workers under the same conditions as the metrics text.
void ApiServer::SetPlayPage(std::function<std::optional<HttpAnswer>(std::string_view)> answer) {
    std::lock_guard lock(core_->mutex);
    core_->play = std::move(answer);
}

// Called for each matching GET, with nothing cached here, so the text may change from one request
// to the next.
void ApiServer::SetDirectory(std::function<std::string()> json) {
    std::lock_guard lock(core_->mutex);
    core_->directory = std::move(json);
}

}  // namespace finshot::server
