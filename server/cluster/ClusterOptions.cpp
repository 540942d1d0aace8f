/*
 * Declares the cluster settings with their defaults and turns the loaded values into a checked
 * ClusterOptions. ClusterKeys hands out the table the settings are declared from;
 * ClusterOptionsFromSettings later reads the same names and throws a ConfigError at the first
 * value it cannot accept.
 */
#include "server/cluster/ClusterOptions.h"

#include "platform/config/ConfigError.h"

namespace finshot::server::cluster {
namespace {

const platform::config::Key kKeys[] = {
    {"cluster.public_host", "FINSHOT_PUBLIC_HOST", "", false, "the host name players reach this server by, when it is not the one they asked (several servers)"},
    {"cluster.heartbeat_ms", "", "3000", false, "milliseconds between this server's heartbeats in the shared database"},
    {"cluster.node_timeout_ms", "", "10000", false, "milliseconds without a heartbeat after which a server counts as gone"},
};

// A bare host name or address, as the client's directory takes it.
bool BareHost(const std::string& host) {
    // 253 characters is the longest a DNS name can be as text. An empty host passes, as the
    // default must. A colon does not, so neither a port nor an IPv6 address gets in.
    if (host.size() > 253) return false;
    for (char c : host)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'))
            return false;
    return true;
}

}  // namespace

std::span<const platform::config::Key> ClusterKeys() { return kKeys; }

ClusterOptions ClusterOptionsFromSettings(const platform::config::Settings& settings) {
    ClusterOptions o;
    o.publicHost = settings.GetString("cluster.public_host");
    if (!BareHost(o.publicHost))
        throw platform::config::ConfigError("setting cluster.public_host must be a bare host name or IPv4 address");
    const auto heartbeat = settings.GetInt("cluster.heartbeat_ms", o.heartbeat.count());
    const auto timeout = settings.GetInt("cluster.node_timeout_ms", o.nodeTimeout.count());
    if (heartbeat < 100 || heartbeat > 600'000)
        throw platform::config::ConfigError("setting cluster.heartbeat_ms must be from 100 to 600000");
    // The two limits are tied: raising the heartbeat to 6000 while the timeout stays at 10000 is
    // refused, because 12000 is needed. The factor of two leaves room for one late heartbeat.
    if (timeout < 2 * heartbeat || timeout > 3'600'000)
        throw platform::config::ConfigError(
            "setting cluster.node_timeout_ms must be at least twice cluster.heartbeat_ms and at most 3600000");
    o.heartbeat = std::chrono::milliseconds(heartbeat);
    o.nodeTimeout = std::chrono::milliseconds(timeout);
    return o;
}

}  // namespace finshot::server::cluster
