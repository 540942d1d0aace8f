#pragma once
// Several game servers on one PostgreSQL database. Each node has a row in cluster_nodes,
// kept fresh by a heartbeat and removed on a clean stop; a row whose heartbeat is older than
// the node timeout is a node gone (and is cleared away later by any live node). Broadcasts
// and sign-ins travel as notifications on one channel, heard on a connection of their own;
// a second connection does the writes, so that no caller ever waits on the database (except
// LiveNodes, which is for worker threads).
#include "server/cluster/Cluster.h"
#include "server/cluster/ClusterOptions.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace finshot::server::pq {
class Connection;
}

namespace finshot::server::cluster {

class PgCluster : public Cluster {
public:
    // Connects twice (writes, notifications) and makes the tables when they are missing.
    // Throws std::runtime_error, with the password masked, when the database is out of reach.
    PgCluster(const std::string& url, ClusterOptions options);
    ~PgCluster() override;  // Stop()

    bool Shared() const override { return true; }
    void Subscribe(ClusterEvents events) override;
    void Announce(const NodeAddress& self) override;
    void Stop() override;
    bool Ticker(const std::string& message) override;
    void PushJackpots() override;
    void SignedIn(std::int64_t account, std::function<void(std::int64_t order)> done) override;
    std::vector<Node> LiveNodes() override;

    // The notification channel every node listens on.
    static constexpr const char* kChannel = "finshot_cluster";

private:
    using Job = std::function<void(pq::Connection&)>;
    bool Post(Job job);  // false once stopping
    void Work();
    void Heartbeat(pq::Connection& c);
    void Hear();
    void Deliver(const std::string& payload);
    // The listener's connection, connected and listening; nothing while stopping.
    std::unique_ptr<pq::Connection> ConnectListener();

    const std::string url_;
    const ClusterOptions options_;

    std::mutex eventsMutex_;  // events run under it, so Subscribe waits for a call in progress
    ClusterEvents events_;

    std::mutex mutex_;  // the job queue and the node's address
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::optional<NodeAddress> self_;
    bool stopping_ = false;
    std::atomic<bool> stopped_{false};

    std::unique_ptr<pq::Connection> writer_;
    std::unique_ptr<pq::Connection> listener_;
    std::thread worker_;
    std::thread hearer_;
};

// Sends a ticker to every node of the database at `url` (the operator's command); throws
// std::runtime_error when it cannot.
void SendTicker(const std::string& url, const std::string& message);

}  // namespace finshot::server::cluster
