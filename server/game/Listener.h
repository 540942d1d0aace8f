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

private:
    const GameServerOptions& options() const;
    void Accept(boost::asio::ip::tcp::acceptor& acceptor, bool websocket);
    // False, with a log line now and then, when a connection cap is reached.
    bool Admit(const std::string& address);
    void Open(std::shared_ptr<Transport> transport, std::string address, std::size_t shard);
    void Closed(const std::shared_ptr<Session>& session, const std::string& reason);

    ServerCore& core_;
    boost::asio::ip::tcp::acceptor tcpAcceptor_;
    boost::asio::ip::tcp::acceptor wsAcceptor_;
    std::uint16_t tcpPort_ = 0;
    std::uint16_t wsPort_ = 0;
    std::map<std::uint64_t, std::shared_ptr<Session>> sessions_;
    std::unordered_map<std::string, std::size_t> perAddress_;  // open connections by peer address
    std::chrono::steady_clock::time_point lastCapLog_{};
    std::size_t capRefusals_ = 0;
    std::shared_ptr<MemoryBudget> budget_;
    std::uint64_t nextSessionId_ = 1;
};

}  // namespace finshot::server::game
