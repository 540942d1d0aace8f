#pragma once
// The game servers sharing one database, as one node sees them: its own announcement, the
// list of live nodes the directory shows, and the lobby broadcasts and sign-ins that must
// reach every node. Two forms: LocalCluster (one server alone: everything stays in this
// process) and PgCluster (several servers on one PostgreSQL, LISTEN/NOTIFY between them).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace finshot::server::cluster {

// Where players reach a node.
struct NodeAddress {
    std::string host;  // empty: the host the player asked for the directory
    std::uint16_t httpPort = 0;
    std::uint16_t gamePort = 0;
    std::uint16_t wsPort = 0;
};

struct Node {
    std::string id;
    NodeAddress address;
    std::int64_t startedAt = 0;  // seconds since the epoch, the database's clock
};

// What the other nodes (and this one) ask of this node's game server. Called on a thread of
// the cluster's own: hand the work on, never block.
struct ClusterEvents {
    std::function<void(const std::string& message)> ticker;  // "notification" to every player
    std::function<void()> jackpots;                          // push the stored pools to every player
    // `account` signed in on another node; `order` is its place among all sign-ins.
    std::function<void(std::int64_t account, std::int64_t order)> signedInElsewhere;
};

class Cluster {
public:
    virtual ~Cluster() = default;

    // Whether other nodes may exist (a shared database).
    virtual bool Shared() const = 0;
    const std::string& NodeId() const { return nodeId_; }

    // Where events go; an empty set stops them. Safe from any thread; once it returns the
    // previous callbacks are no longer called.
    virtual void Subscribe(ClusterEvents events) = 0;
    // Makes this node known (and kept alive) with its address; once its listeners are bound.
    virtual void Announce(const NodeAddress& self) = 0;
    // Withdraws the announcement and stops delivering; safe more than once.
    virtual void Stop() = 0;

    // To every node, this one included. Safe from any thread; never blocks on the database.
    // False (logged) when the message cannot be sent at all (too long).
    virtual bool Ticker(const std::string& message) = 0;
    virtual void PushJackpots() = 0;
    // `account` has just been bound to a session here: the other nodes drop theirs. `done`
    // gets this sign-in's order (0 when it is not known), on a cluster thread.
    virtual void SignedIn(std::int64_t account, std::function<void(std::int64_t order)> done) = 0;

    // The live nodes, oldest first; blocks (for worker threads).
    virtual std::vector<Node> LiveNodes() = 0;

protected:
    std::string nodeId_;
};

// Longest ticker text; the broadcast must fit in one database notification.
constexpr std::size_t kMaxTickerBytes = 4000;

// A fresh node id: 16 hex digits.
std::string NewNodeId();

}  // namespace finshot::server::cluster
