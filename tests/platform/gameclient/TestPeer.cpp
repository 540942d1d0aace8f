/*
 * Runs a small game server on loopback that serves one client at a time from its own thread. The
 * read loop decodes packets, records each message, asks the handler for answers and queues them
 * for writing. Push, SendRaw and CloseClient post their work to that thread, so the socket and the
 * write queue are used there only. The mutex guards what test threads share with it: the handler,
 * the received messages and the connected flag.
 */
#include "TestPeer.h"

#include "platform/wire/PacketReader.h"
#include "platform/wire/Replies.h"
#include "platform/wire/Requests.h"
#include "platform/wire/WireError.h"

using namespace platform::wire;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// Port 0 lets the system choose a free port. It is read before the thread starts, so port() needs
// no lock.
TestPeer::TestPeer() : acceptor_(io_, tcp::endpoint(asio::ip::address_v4::loopback(), 0)), handler_(DefaultAnswer) {
    port_ = acceptor_.local_endpoint().port();
    // An accept must be pending before run() starts, because run() returns as soon as it has no
    // work.
    Accept();
    thread_ = std::thread([this] { io_.run(); });
}

TestPeer::~TestPeer() {
    // Stopping makes run() return without waiting for open reads or writes. The join must come
    // before the members are destroyed, as the thread uses them.
    io_.stop();
    thread_.join();
}

std::vector<Message> TestPeer::DefaultAnswer(const Message& m) {
    RoomData lobby;
    lobby.id = kLobbyId;
    lobby.name = "lobby";
    lobby.maxUsers = 100;
    if (m.controller == 1) {
        if (m.params.GetUtfString("c") == "get_coin") {
            platform::typed::Object coin;
            coin.PutInt("message_code", 1).PutInt("gem", 1500);
            return {ExtensionResponse("res_get_coin", coin, m.params.GetInt("r"))};
        }
        return {};
    }
    switch (m.action) {
        case 0: return {HandshakeReply(kToken)};
        case 1:
            if (m.params.GetUtfString("zn") != "Lagoonia") return {ErrorReply(1, 1, {m.params.GetUtfString("zn")})};
            return {LoginReply("Lagoonia", UserData{kUserId, m.params.GetUtfString("un"), 1, 0, {}}, {lobby})};
        case 2: return {LogoutReply("Lagoonia")};
        case 4:
            if (m.params.GetUtfString("n") != "lobby") return {ErrorReply(4, 22)};
            lobby.userCount = 1;
            return {JoinRoomReply(lobby, {UserData{kUserId, "alice", 1, 0, {}}})};
        case 29: return {PingPong()};
        default: return {};
    }
}

void TestPeer::SetHandler(Handler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

void TestPeer::Accept() {
    acceptor_.async_accept([this](boost::system::error_code ec, tcp::socket s) {
        if (ec) return;
        // A new client takes the place of the previous one, and answers still queued for the old
        // one are dropped.
        socket_.emplace(std::move(s));
        writes_.clear();
        {
            std::lock_guard lock(mutex_);
            connected_ = true;
        }
        changed_.notify_all();
        auto reader = std::make_shared<PacketReader>();
        // Each read is given a copy of this object. The copies share one reader, so a packet split
        // over two reads is put together again.
        struct Loop {
            TestPeer* peer;
            std::shared_ptr<PacketReader> reader;
            tcp::socket* socket;
            void operator()(boost::system::error_code ec, std::size_t n) {
                if (ec) return;
                try {
                    reader->Feed({peer->buffer_.data(), n});
                    // One read may hold several packets or only part of one, so this goes on until
                    // no complete message is left.
                    while (auto m = reader->Next()) {
                        Handler h;
                        {
                            std::lock_guard lock(peer->mutex_);
                            peer->received_.push_back(*m);
                            // The handler is copied under the lock but called without it, so a
                            // handler that sleeps does not block SetHandler or Received.
                            h = peer->handler_;
                        }
                        peer->changed_.notify_all();
                        for (const auto& reply : h(*m)) peer->Write(EncodePacket(reply));
                    }
                } catch (const WireError&) {
                    // After malformed input this client is no longer read, but its socket stays
                    // open.
                    return;
                }
                if (peer->socket_ && &*peer->socket_ == socket) socket->async_read_some(asio::buffer(peer->buffer_), *this);
            }
        };
        socket_->async_read_some(asio::buffer(buffer_), Loop{this, reader, &*socket_});
        Accept();
    });
}

void TestPeer::Write(std::vector<std::uint8_t> bytes) {
    if (!socket_) return;
    writes_.push_back(std::move(bytes));
    // Only one write may run on the socket at a time. If one is under way, its completion sends
    // the next entry.
    if (writes_.size() > 1) return;
    struct Next {
        TestPeer* peer;
        void operator()(boost::system::error_code ec, std::size_t) {
            if (ec || !peer->socket_) return;
            // The entry is removed only after its write has finished, because the write refers to
            // these bytes without owning them.
            peer->writes_.pop_front();
            if (!peer->writes_.empty()) asio::async_write(*peer->socket_, asio::buffer(peer->writes_.front()), *this);
        }
    };
    asio::async_write(*socket_, asio::buffer(writes_.front()), Next{this});
}

void TestPeer::Push(const Message& m) {
    auto bytes = EncodePacket(m);
    asio::post(io_, [this, bytes] { Write(bytes); });
}

void TestPeer::SendRaw(std::vector<std::uint8_t> bytes) {
    asio::post(io_, [this, bytes = std::move(bytes)] { Write(bytes); });
}

void TestPeer::CloseClient() {
    asio::post(io_, [this] {
        if (!socket_) return;
        boost::system::error_code ignored;
        socket_->shutdown(tcp::socket::shutdown_both, ignored);
        socket_->close(ignored);
        socket_.reset();
        writes_.clear();
    });
}

std::vector<Message> TestPeer::Received(std::size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // On a timeout the caller gets whatever has arrived, which may be fewer than `count` messages.
    changed_.wait_for(lock, timeout, [&] { return received_.size() >= count; });
    return received_;
}

bool TestPeer::ClientConnected(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // The flag is never cleared, so this tells whether a client has ever connected, not whether
    // one is connected now.
    return changed_.wait_for(lock, timeout, [&] { return connected_; });
}
