/*
 * Draws random node ids and serves a cluster of one, where a broadcast runs the subscribed
 * callback directly on the caller's thread. One mutex guards the callbacks and the node's own
 * entry and stays held during a callback, so a callback must not call back into this object. The
 * node is listed from Announce until Stop.
 */
#include "server/cluster/LocalCluster.h"

#include "platform/log/Log.h"

#include <chrono>
#include <random>

namespace finshot::server::cluster {

std::string NewNodeId() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::random_device device;
    std::mt19937_64 rng((static_cast<std::uint64_t>(device()) << 32) ^ device());
    std::uint64_t bits = rng();
    std::string id(16, '0');
    // Each digit takes four bits from the low end, so 16 digits use all 64: bits ending in 0x3A
    // give an id starting with "a3".
    for (char& c : id) {
        c = kHex[bits & 0xF];
        bits >>= 4;
    }
    return id;
}

LocalCluster::LocalCluster() { nodeId_ = NewNodeId(); }

void LocalCluster::Subscribe(ClusterEvents events) {
    std::lock_guard lock(mutex_);
    events_ = std::move(events);
}

void LocalCluster::Announce(const NodeAddress& self) {
    std::lock_guard lock(mutex_);
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    self_ = Node{nodeId_, self, now.count()};
}

void LocalCluster::Stop() {
    std::lock_guard lock(mutex_);
    self_.reset();
    events_ = {};
}

bool LocalCluster::Ticker(const std::string& message) {
    std::lock_guard lock(mutex_);
    if (events_.ticker) events_.ticker(message);
    return true;
}

void LocalCluster::PushJackpots() {
    std::lock_guard lock(mutex_);
    if (events_.jackpots) events_.jackpots();
}

void LocalCluster::SignedIn(std::int64_t, std::function<void(std::int64_t)>) {}

std::vector<Node> LocalCluster::LiveNodes() {
    std::lock_guard lock(mutex_);
    if (!self_) return {};
    return {*self_};
}

}  // namespace finshot::server::cluster
