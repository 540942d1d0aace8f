#pragma once
// The two listeners, raw TCP and WebSocket, and the open connections (private to this
// folder): each accepted on a shard thread, refused past the connection caps, given a
// session with its handshake deadline, and forgotten when it closes. Zone strand.
#include "server/game/MemoryBudget.h"
#include "server/game/ServerCore.h"
#include "server/game/Transport.h"

#include <boost/asio/ip/tcp.hpp>

#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace finshot::server::game {

class Listener {
public:
    explicit Listener(ServerCore& core);

    // Binds both listeners and starts accepting; throws when a port cannot be bound.
    void Listen();
    // The stop: no more accepting, and every connection closed at once.
    void Close();
    std::uint16_t tcpPort() const { return tcpPort_; }
    std::uint16_t wsPort() const { return wsPort_; }
    std::vector<std::shared_ptr<Transport>> Transports() const;
    // The session passed the token check: it no longer counts against its address's cap.
    void Trusted(const Session& session);

private:
    const GameServerOptions& options() const;
    void Accept(boost::asio::ip::tcp::acceptor& acceptor, bool websocket);
    // False, with a log line now and then, when the cap of all connections is reached. At
    // the cap of untrusted connections from one address the longest-waiting of them is closed
    // instead, so that idle connections never keep a real player at that address out.
    bool Admit(const std::string& address);
    void CapLog(const std::string& text);
    void Open(std::shared_ptr<Transport> transport, std::string address, std::size_t shard);
    void Closed(const std::shared_ptr<Session>& session, const std::string& reason);

    ServerCore& core_;
    boost::asio::ip::tcp::acceptor tcpAcceptor_;
    boost::asio::ip::tcp::acceptor wsAcceptor_;
    std::uint16_t tcpPort_ = 0;
    std::uint16_t wsPort_ = 0;
    std::map<std::uint64_t, std::shared_ptr<Session>> sessions_;
    // Open connections without a checked token, by peer address, oldest first.
    std::unordered_map<std::string, std::set<std::uint64_t>> untrusted_;
    std::chrono::steady_clock::time_point lastCapLog_{};
    std::size_t capRefusals_ = 0;
    std::shared_ptr<MemoryBudget> budget_;
    std::uint64_t nextSessionId_ = 1;
};

}  // namespace finshot::server::game
