/*
 * Runs one TCP connection on a private Asio thread, while the owner thread reaches it through
 * posted handlers and an inbox. Connect leads through Start, a host lookup if needed, ConnectTo
 * and the handshake; only an accepted handshake makes the state Connected. From then on Read feeds
 * packets to Handle, which queues items for Drain, and Send encodes on the caller's thread and
 * posts the bytes to Write. Failures of the connection end in Shut, which raises `generation` so
 * that handlers of the old connection do nothing.
 */
#include "platform/gameclient/Connection.h"

#include "platform/gameclient/ConnectionSteps.h"

#include "platform/wire/Actions.h"
#include "platform/wire/Packet.h"
#include "platform/wire/PacketReader.h"
#include "platform/wire/Requests.h"
#include "platform/wire/WireError.h"

#include <boost/asio.hpp>

#include <array>
#include <deque>
#include <mutex>
#include <thread>

namespace platform::gameclient::detail {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {
enum class State { Disconnected, Connecting, Connected };
}

struct Connection::Io {
    explicit Io(const ClientOptions& o) : options(o), work(asio::make_work_guard(context)), resolver(context),
                                          connectTimer(context), lagTimer(context) {
        thread = std::thread([this] { context.run(); });
    }

    ~Io() {
        // Shut is posted before the work guard goes: without the guard an idle run() could return,
        // and the posted call would never run. join() then waits until the last handler is done,
        // which is why handlers may hold a plain pointer to this object.
        asio::post(context, [this] { Shut(false, "", ""); });
        work.reset();
        thread.join();
    }

    // ---- owner thread ----

    void Push(Inbound item) {
        std::lock_guard lock(mutex);
        inbox.push_back(std::move(item));
    }

    std::vector<Inbound> Drain() {
        std::lock_guard lock(mutex);
        std::vector<Inbound> out;
        out.swap(inbox);
        return out;
    }

    // True means the message was encoded and queued, not that it was sent; a write that fails
    // later reaches the owner as an item in Drain().
    bool Send(const wire::Message& message, std::string& error) {
        if (state.load() != State::Connected) {
            error = "not connected";
            return false;
        }
        wire::EncodeOptions opts;
        {
            std::lock_guard lock(mutex);
            opts = sendOptions;
        }
        auto bytes = std::make_shared<std::vector<std::uint8_t>>();
        try {
            *bytes = wire::EncodePacket(message, opts);
        } catch (const wire::WireError& e) {
            error = e.what();
            return false;
        }
        const std::uint64_t id = connectionId.load();
        // The connection may have changed before this runs. Bytes encoded for generation 1 are
        // dropped after a Close (2) and a new Connect (3), since they belong to the old stream and
        // its limits.
        asio::post(context, [this, id, bytes] {
            if (id == generation && state.load() == State::Connected) Write(std::move(*bytes));
        });
        return true;
    }

    // ---- I/O thread ----

    void Start(const std::string& host, std::uint16_t port) {
        if (socket) return;  // one connection at a time
        const std::uint64_t gen = ++generation;
        socket = std::make_shared<tcp::socket>(context);
        state = State::Connecting;
        // A fresh reader, so that half a packet left from the previous connection cannot mix with
        // the new stream.
        reader = wire::PacketReader(wire::Limits{options.maxIncomingMessageSize, options.maxIncomingMessageSize});
        {
            std::lock_guard lock(mutex);
            // Until the handshake reply tells us the server's own values.
            sendOptions = wire::EncodeOptions{wire::kDefaultCompressionThreshold, wire::kHandshakeMaxMessageSize,
                                              wire::kBigLengthAbove};
            token.clear();
        }
        // One timer covers the lookup, the connect and the handshake. Its handler still checks
        // `gen` and the state, because a wait that has already expired can no longer be cancelled
        // and arrives without an error.
        connectTimer.expires_after(options.connectTimeout);
        connectTimer.async_wait([this, gen](boost::system::error_code ec) {
            if (!ec && gen == generation && state.load() == State::Connecting)
                Shut(true, "unknown", "no handshake reply within " + std::to_string(options.connectTimeout.count()) + " ms");
        });

        boost::system::error_code parseError;
        const auto address = asio::ip::make_address(host, parseError);
        if (!parseError) {
            ConnectTo(gen, {tcp::endpoint(address, port)});
            return;
        }
        resolver.async_resolve(host, std::to_string(port),
                               [this, gen](boost::system::error_code ec, tcp::resolver::results_type results) {
                                   if (gen != generation) return;
                                   if (ec) return Shut(true, "unknown", "cannot resolve the host: " + ec.message());
                                   ConnectTo(gen, {results.begin(), results.end()});
                               });
    }

    void ConnectTo(std::uint64_t gen, std::vector<tcp::endpoint> endpoints) {
        // Each handler holds the socket it works on, so closing a connection never frees a
        // socket that an operation still touches.
        asio::async_connect(*socket, endpoints, [this, gen, sock = socket](boost::system::error_code ec, const tcp::endpoint&) {
            if (gen != generation) return;
            if (ec) return Shut(true, "unknown", "cannot connect: " + ec.message());
            boost::system::error_code ignored;
            sock->set_option(tcp::no_delay(true), ignored);
            Write(wire::EncodePacket(wire::HandshakeRequest(options.apiVersion, options.clientType)));
            Read(gen);
        });
    }

    void Read(std::uint64_t gen) {
        socket->async_read_some(asio::buffer(readBuffer), [this, gen, sock = socket](boost::system::error_code ec, std::size_t n) {
            if (gen != generation) return;
            if (ec) {
                const bool closedByPeer = ec == asio::error::eof || ec == asio::error::connection_reset;
                return Shut(true, "unknown", closedByPeer ? "closed by the server" : ec.message());
            }
            std::optional<wire::DisconnectReason> kicked;
            try {
                reader.Feed({readBuffer.data(), n});
                // TCP keeps no packet boundaries: one read can bring several packets or part of
                // one. The loop takes packets until Next() has none, and the next read goes on
                // from there.
                while (auto m = reader.Next()) {
                    Handle(std::move(*m), kicked);
                    if (gen != generation) return;  // the handshake was refused
                }
            } catch (const wire::WireError& e) {
                return Shut(true, "unknown", std::string("broken stream: ") + e.what());
            }
            // Whatever arrived with the disconnection notice has been handled; now close.
            if (kicked) return Shut(true, std::string(wire::ReasonName(*kicked)), "");
            Read(gen);
        });
    }

    void Handle(wire::Message m, std::optional<wire::DisconnectReason>& kicked) {
        if (state.load() == State::Connecting) {
            // Nothing counts before the handshake.
            if (m.controller != wire::controller::kSystem || m.action != wire::action::kHandshake) return;
            Handshake h;
            {
                std::lock_guard lock(mutex);
                h = ReadHandshake(m, sendOptions);
            }
            // The lock above must be released first: Shut ends in Push, which locks the same
            // non-recursive mutex.
            if (h.refused) return Shut(true, "unknown", h.error, h.errorCode);
            {
                // The limits and connectionId are stored before the state turns Connected, because
                // a Send on the owner thread uses both as soon as it sees that state.
                std::lock_guard lock(mutex);
                token = h.token;
                sendOptions = h.sendOptions;
            }
            connectTimer.cancel();
            connectionId = generation;
            state = State::Connected;
            Inbound connected;
            connected.kind = Inbound::Kind::Connected;
            Push(std::move(connected));
            return;
        }
        if (IsPong(m)) return Pong();
        if (auto item = ForOwner(std::move(m), kicked)) Push(std::move(*item));
    }

    // Asio allows one async_write at a time on a stream, so only a packet that finds the queue
    // empty starts writing. A second one makes the size 2 and waits until the handler below has
    // popped the first.
    void Write(std::vector<std::uint8_t> bytes) {
        writeQueue.push_back(std::make_shared<std::vector<std::uint8_t>>(std::move(bytes)));
        if (writeQueue.size() == 1) WriteNext(generation);
    }

    void WriteNext(std::uint64_t gen) {
        auto bytes = writeQueue.front();
        // The handler holds `bytes` too, since Shut can clear the queue while the write is under
        // way.
        asio::async_write(*socket, asio::buffer(*bytes), [this, gen, sock = socket, bytes](boost::system::error_code ec, std::size_t) {
            // This check must come before pop_front: after a Shut the queue is empty or already
            // holds the next connection's packets.
            if (gen != generation) return;
            if (ec) return Shut(true, "unknown", "send failed: " + ec.message());
            writeQueue.pop_front();
            if (!writeQueue.empty()) WriteNext(gen);
        });
    }

    // Ends the current connection. With `report`, queues what the owner must hear: a failed
    // connection while connecting, a lost one after the handshake.
    void Shut(bool report, const std::string& reason, const std::string& detail, int errorCode = -1) {
        // No socket means already shut, so a connection's end is reported once: a Close after a
        // loss queues nothing.
        if (!socket) return;
        ++generation;  // every handler of this connection now returns at once
        boost::system::error_code ignored;
        socket->shutdown(tcp::socket::shutdown_both, ignored);
        socket->close(ignored);
        socket.reset();
        resolver.cancel();
        connectTimer.cancel();
        StopLag();
        writeQueue.clear();
        const State was = state.exchange(State::Disconnected);
        if (report) Push(EndOf(was == State::Connected, reason, detail, errorCode));
    }

    void StartLag(std::chrono::milliseconds interval, std::size_t queueSize) {
        StopLag();
        // Monitoring needs a finished handshake; a request made earlier is dropped, not
        // remembered.
        if (state.load() != State::Connected) return;
        lagInterval = interval;
        samples.Reset(queueSize);
        ArmLag(++lagRun);
    }

    void ArmLag(std::uint64_t run) {
        // The first ping goes out one full interval after the start, and each handler arms the
        // next. With 4000 ms that is at about 4 s, 8 s and 12 s.
        lagTimer.expires_after(lagInterval);
        lagTimer.async_wait([this, run](boost::system::error_code ec) {
            if (ec || run != lagRun || state.load() != State::Connected) return;
            samples.Sent(Clock::now());
            Write(wire::EncodePacket(wire::PingPong()));
            ArmLag(run);
        });
    }

    void StopLag() {
        // cancel() cannot recall a wait whose handler is already queued; the new run number makes
        // that handler return.
        ++lagRun;
        lagTimer.cancel();
        samples.Stop();
    }

    void Pong() {
        if (auto item = samples.Answered(Clock::now())) Push(std::move(*item));
    }

    ClientOptions options;
    asio::io_context context;
    asio::executor_work_guard<asio::io_context::executor_type> work;

    // Touched on the I/O thread only.
    std::uint64_t generation = 0;
    // Set from Start until Shut, so it also marks that an attempt or a connection is under way.
    std::shared_ptr<tcp::socket> socket;
    tcp::resolver resolver;
    asio::steady_timer connectTimer;
    asio::steady_timer lagTimer;
    wire::PacketReader reader;
    std::array<std::uint8_t, 16384> readBuffer{};
    std::deque<std::shared_ptr<std::vector<std::uint8_t>>> writeQueue;
    std::uint64_t lagRun = 0;
    std::chrono::milliseconds lagInterval{4000};
    LagSamples samples;

    // Shared with the owner thread.
    std::atomic<State> state{State::Disconnected};
    std::atomic<std::uint64_t> connectionId{0};
    // Guards inbox, sendOptions and token; `state` and `connectionId` are atomic instead.
    mutable std::mutex mutex;
    std::vector<Inbound> inbox;
    wire::EncodeOptions sendOptions;
    std::string token;

    std::thread thread;  // last: starts once everything above exists
};

Connection::Connection(const ClientOptions& options) : io_(std::make_unique<Io>(options)) {}
Connection::~Connection() = default;

void Connection::Connect(const std::string& host, std::uint16_t port) {
    // The lambda copies host and port, so Connect returns at once; whether it worked shows later
    // in Drain().
    asio::post(io_->context, [io = io_.get(), host, port] { io->Start(host, port); });
}

void Connection::Close() {
    // The connection is closed on the I/O thread, so IsConnected() can stay true for a moment
    // after this returns.
    asio::post(io_->context, [io = io_.get()] { io->Shut(true, "manual", "closed by the client"); });
}

bool Connection::IsConnected() const { return io_->state.load() == State::Connected; }

bool Connection::Send(const wire::Message& message, std::string& error) { return io_->Send(message, error); }

std::string Connection::Token() const {
    std::lock_guard lock(io_->mutex);
    return io_->token;
}

void Connection::StartLagMonitor(std::chrono::milliseconds interval, std::size_t queueSize) {
    asio::post(io_->context, [io = io_.get(), interval, queueSize] { io->StartLag(interval, queueSize); });
}

void Connection::StopLagMonitor() {
    asio::post(io_->context, [io = io_.get()] { io->StopLag(); });
}

std::vector<Inbound> Connection::Drain() { return io_->Drain(); }

}  // namespace platform::gameclient::detail
