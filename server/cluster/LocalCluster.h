#pragma once
// One server alone: every broadcast goes straight back to this process's game server, and
// the directory lists this node only.
#include "server/cluster/Cluster.h"

#include <mutex>
#include <optional>

namespace finshot::server::cluster {

class LocalCluster : public Cluster {
public:
    LocalCluster();

    bool Shared() const override { return false; }
    void Subscribe(ClusterEvents events) override;
    void Announce(const NodeAddress& self) override;
    void Stop() override;
    bool Ticker(const std::string& message) override;
    void PushJackpots() override;
    // Nobody else to tell: `done` is not called.
    void SignedIn(std::int64_t account, std::function<void(std::int64_t order)> done) override;
    std::vector<Node> LiveNodes() override;

private:
    std::mutex mutex_;  // events run under it, so Subscribe waits for a call in progress
    ClusterEvents events_;
    std::optional<Node> self_;
};

}  // namespace finshot::server::cluster
