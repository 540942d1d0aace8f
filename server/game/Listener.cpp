/*
 * Accepts raw TCP and WebSocket connections and turns each into a transport and a session. Each
 * listener runs a chain of single accepts: a completion admits or refuses the peer, then starts
 * the next accept. An open session sits in sessions_ by id and, until Trusted or Closed takes it
 * out, in untrusted_ under its address. Accepts, timers and the handling of closes run on the zone
 * strand, so these tables need no lock; messages arrive on the connection's own thread.
 */
#include "server/game/Listener.h"

#include "server/game/CommandRouter.h"
#include "server/game/TcpTransport.h"
#include "server/game/WsTransport.h"

#include "platform/log/Log.h"

#include <random>

namespace finshot::server::game {

namespace asio = boost::asio;
namespace wire = platform::wire;
using tcp = asio::ip::tcp;

namespace {

// Two 64-bit draws give 16 hex digits each, lowest four bits first: a draw ending in 0x2f starts
// its half with "f2". The generator is per thread, so it needs no lock.
std::string FreshToken() {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string t(32, '0');
    for (std::size_t i = 0; i < t.size(); i += 16) {
        std::uint64_t bits = rng();
        for (std::size_t j = 0; j < 16; ++j, bits >>= 4) t[i + j] = kHex[bits & 0xF];
    }
    return t;
}

}  // namespace

// Acceptors built on the strand run their completion handlers there, even though the accepted
// sockets belong to shards. The budget is shared because every transport gets a pointer to the
// same one.
Listener::Listener(ServerCore& core)
    : core_(core),
      tcpAcceptor_(core.strand()),
      wsAcceptor_(core.strand()),
      budget_(std::make_shared<MemoryBudget>(core.options().memoryBudgetBytes)) {}

const GameServerOptions& Listener::options() const { return core_.options(); }

// Accepting starts only after both ports are bound, so a failure on the second throws before any
// client is taken in.
void Listener::Listen() {
    const auto address = asio::ip::make_address(options().bindAddress);
    auto open = [&](tcp::acceptor& acceptor, std::uint16_t port) {
        const tcp::endpoint endpoint(address, port);
        acceptor.open(endpoint.protocol());
        // Has to come before bind to have effect; it lets a restarted server bind while old
        // connections still linger in TIME_WAIT.
        acceptor.set_option(tcp::acceptor::reuse_address(true));
        acceptor.bind(endpoint);
        acceptor.listen(asio::socket_base::max_listen_connections);
        // Read back from the socket because a configured port of 0 makes the system choose one.
        return acceptor.local_endpoint().port();
    };
    tcpPort_ = open(tcpAcceptor_, options().tcpPort);
    wsPort_ = open(wsAcceptor_, options().wsPort);
    log::Info("game: zone \"{}\" listening on tcp {}:{}", kZoneName, options().bindAddress, tcpPort_);
    log::Info("game: zone \"{}\" listening on ws://{}:{}{}", kZoneName, options().bindAddress, wsPort_, kWebSocketPath);
    Accept(tcpAcceptor_, false);
    Accept(wsAcceptor_, true);
}

void Listener::Accept(tcp::acceptor& acceptor, bool websocket) {
    // The socket belongs to a shard from the start: its reads and writes never touch the zone.
    const std::size_t shard = core_.NextShard();
    acceptor.async_accept(core_.ShardAt(shard), [this, self = core_.shared_from_this(), &acceptor, websocket, shard](boost::system::error_code ec, tcp::socket socket) {
        // Closing the acceptor completes the pending accept with operation_aborted, which ends the
        // chain; stopped() covers an accept that had already succeeded when the stop came.
        if (self->stopped() || ec == asio::error::operation_aborted) return;
        if (ec) {
            // Out of descriptors and the like: wait a little instead of spinning.
            log::Warn("game: accept failed: {}", ec.message());
            // The timer is captured by its own handler, since destroying it on return would cancel
            // the wait. Only this listener pauses; the other goes on accepting.
            auto timer = std::make_shared<asio::steady_timer>(self->strand(), std::chrono::milliseconds(200));
            timer->async_wait([this, self, timer, &acceptor, websocket](boost::system::error_code) {
                if (!self->stopped()) Accept(acceptor, websocket);
            });
            return;
        }
        // The peer may already be gone, and without the error code this call would throw. Such
        // peers share the address "?" and so one per-address cap.
        boost::system::error_code peerError;
        const auto peer = socket.remote_endpoint(peerError);
        std::string address = peerError ? std::string("?") : peer.address().to_string();
        // Each way out of this handler except a stop has to start another accept, or this listener
        // would take no more clients.
        if (!Admit(address)) {
            socket.close(peerError);
            return Accept(acceptor, websocket);
        }
        TransportLimits limits;
        // Small packets only until the token check: an unknown client costs next to nothing.
        limits.maxMessageSize = std::min(options().untrustedMessageSize, options().maxMessageSize);
        limits.maxQueuedBytes = options().maxOutputBytes;
        limits.packetTimeout = options().packetTimeout;
        limits.idleTimeout = options().idleTimeout;
        limits.budget = budget_;
        std::shared_ptr<Transport> transport;
        if (websocket)
            transport = std::make_shared<WsTransport>(std::move(socket), limits);
        else
            transport = std::make_shared<TcpTransport>(std::move(socket), limits);
        Open(std::move(transport), std::move(address), shard);
        Accept(acceptor, websocket);
    });
}

// The cap on all connections refuses the newcomer; the cap per address makes room for it. With a
// cap of 3 and ids 4, 7 and 9 waiting, 4 is closed and Open then adds the new id, which makes
// three again. A configured per-address cap of 0 counts as 1.
bool Listener::Admit(const std::string& address) {
    if (sessions_.size() >= options().maxConnections) {
        CapLog("game: connection cap reached: " + std::to_string(sessions_.size()) +
               " open in all (game.max_connections); new ones refused");
        return false;
    }
    const auto it = untrusted_.find(address);
    if (it == untrusted_.end() || it->second.size() < std::max<std::size_t>(1, options().maxConnectionsPerAddress)) return true;
    // Ids only grow and the set is ordered, so the first is the longest-waiting.
    const std::uint64_t oldest = *it->second.begin();
    // Taken out now rather than in Closed, so the slot is free at once. The session itself stays
    // in sessions_, and in the total, until Closed runs.
    it->second.erase(it->second.begin());
    if (const auto s = sessions_.find(oldest); s != sessions_.end() && !s->second->ended) {
        s->second->ended = true;
        s->second->transport->Close(std::chrono::milliseconds(0));
    }
    CapLog("game: connection cap reached: " + std::to_string(options().maxConnectionsPerAddress) +
           " without a checked token open from " + address +
           " (game.max_connections_per_address); the longest-waiting of them closed for each new one");
    return true;
}

void Listener::CapLog(const std::string& text) {
    ++capRefusals_;
    const auto now = std::chrono::steady_clock::now();
    if (capRefusals_ == 1 || now - lastCapLog_ >= std::chrono::seconds(5)) {
        log::Warn("{} ({} since the last such line)", text, capRefusals_);
        lastCapLog_ = now;
        capRefusals_ = 0;
    }
}

// Closed calls this too, so it may run twice for one session; the second call finds no id and
// changes nothing. Dropping emptied sets keeps the map from growing with each address ever seen.
void Listener::Trusted(const Session& session) {
    if (const auto it = untrusted_.find(session.address); it != untrusted_.end()) {
        it->second.erase(session.id);
        if (it->second.empty()) untrusted_.erase(it);
    }
}

void Listener::Open(std::shared_ptr<Transport> transport, std::string address, std::size_t shard) {
    auto session = std::make_shared<Session>();
    session->id = nextSessionId_++;
    session->shard = static_cast<std::int32_t>(shard);
    session->address = std::move(address);
    untrusted_[session->address].insert(session->id);
    session->transport = transport;
    session->handshakeToken = FreshToken();
    sessions_[session->id] = session;
    core_.metrics().connections += 1;
    log::Info("game: {} connected", session->Who());

    // The session owns the timer and the handler holds it only weakly, so a pending deadline does
    // not keep a closed session alive.
    session->handshakeTimer = std::make_unique<asio::steady_timer>(core_.strand(), options().handshakeTimeout);
    session->handshakeTimer->async_wait([self = core_.shared_from_this(), weak = std::weak_ptr<Session>(session)](boost::system::error_code ec) {
        auto s = weak.lock();
        // A cancelled timer arrives with ec set. One that expired just before the cancel does not,
        // hence the checks on the session's own state.
        if (ec || !s || s->handshaken || s->ended) return;
        log::Warn("game: closing {}: no handshake within {} ms", s->Who(), self->options().handshakeTimeout.count());
        s->ended = true;
        s->transport->Close(std::chrono::milliseconds(0));
    });

    Transport::Handlers handlers;
    // On the connection's thread: room commands go straight to the room, the rest to the zone.
    handlers.onMessage = [self = core_.shared_from_this(), session](wire::Message m) { self->router().Route(session, std::move(m)); };
    // Posted to the strand because the session tables may only be touched there; the reason is
    // copied, as the reference may not outlive this call.
    handlers.onClosed = [this, self = core_.shared_from_this(), session](const std::string& reason) {
        asio::post(self->strand(), [this, self, session, reason] { Closed(session, reason); });
    };
    // Comes last: messages may arrive as soon as the transport runs, and by then the session must
    // be registered and have its token.
    transport->Start(std::move(handlers));
}

void Listener::Closed(const std::shared_ptr<Session>& session, const std::string& reason) {
    log::Info("game: {} disconnected: {}", session->Who(), reason);
    // Drops are recognised by the exact reason text, so these strings must stay equal to those the
    // transports report.
    if (reason == "output queue full" || reason == "memory budget full") core_.metrics().drops += 1;
    if (session->handshakeTimer) session->handshakeTimer->cancel();
    core_.SignOut(*session);
    session->ended = true;
    // Counted down only if the session was still listed, so a repeated close cannot lower the
    // gauge twice.
    if (sessions_.erase(session->id)) core_.metrics().connections -= 1;
    Trusted(*session);  // out of its address's count either way
}

// Sessions are marked and closed but not erased here. Closed removes them later; as onClosed posts
// to the strand, sessions_ does not change under this loop.
void Listener::Close() {
    boost::system::error_code ignored;
    tcpAcceptor_.close(ignored);
    wsAcceptor_.close(ignored);
    for (auto& [id, session] : sessions_) {
        if (session->handshakeTimer) session->handshakeTimer->cancel();
        session->ended = true;
        session->SetPlayRoom(nullptr);
        session->transport->Close(std::chrono::milliseconds(0));
    }
}

// Shared pointers are copied out, so the list stays usable after sessions close. It may include
// connections already ended but not yet through Closed.
std::vector<std::shared_ptr<Transport>> Listener::Transports() const {
    std::vector<std::shared_ptr<Transport>> list;
    list.reserve(sessions_.size());
    for (const auto& [id, session] : sessions_) list.push_back(session->transport);
    return list;
}

}  // namespace finshot::server::game
