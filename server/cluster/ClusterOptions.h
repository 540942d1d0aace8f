#pragma once
// Operator settings of a node among several ("cluster.public_host = play.example.org").
#include "platform/config/Key.h"
#include "platform/config/Settings.h"

#include <chrono>
#include <span>
#include <string>

namespace finshot::server::cluster {

struct ClusterOptions {
    // The host name players use for this node; empty: the host they asked for the directory.
    std::string publicHost;
    std::chrono::milliseconds heartbeat{3000};    // how often the node says it is alive
    std::chrono::milliseconds nodeTimeout{10000}; // without a heartbeat for this long it is gone
};

// Declare these on the settings before loading the file.
std::span<const platform::config::Key> ClusterKeys();
// Throws platform::config::ConfigError for a value out of range.
ClusterOptions ClusterOptionsFromSettings(const platform::config::Settings& settings);

}  // namespace finshot::server::cluster
