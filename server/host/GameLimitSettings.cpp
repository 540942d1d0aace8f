#include "server/host/GameLimitSettings.h"

#include <string>

namespace finshot::server {
namespace {

const GameServerOptions kDefaults;

const platform::config::Key kKeys[] = {
    {"game.token_timeout_ms", "", std::to_string(kDefaults.tokenTimeout.count()), false, "milliseconds a new game connection has to present its access token"},
    {"game.packet_timeout_ms", "", std::to_string(kDefaults.packetTimeout.count()), false, "milliseconds a started packet may take to arrive whole"},
    {"game.idle_timeout_ms", "", std::to_string(kDefaults.idleTimeout.count()), false, "milliseconds a game connection may stay silent before it is closed"},
    {"game.untrusted_message_bytes", "", std::to_string(kDefaults.untrustedMessageSize), false, "largest message before sign-in, in bytes"},
    {"game.max_connections", "", std::to_string(kDefaults.maxConnections), false, "game connections at once"},
    {"game.max_connections_per_address", "", std::to_string(kDefaults.maxConnectionsPerAddress), false, "game connections without a checked token at once from one address; past it the longest-waiting one is closed for a new one"},
    {"game.memory_budget_mb", "", std::to_string(kDefaults.memoryBudgetBytes / (1024 * 1024)), false, "megabytes the game server may use for queued output before it sheds slow connections"},
};

std::size_t Positive(const platform::config::Settings& settings, std::string_view name, std::size_t fallback) {
    const auto value = settings.GetInt(name, static_cast<std::int64_t>(fallback));
    return value >= 1 ? static_cast<std::size_t>(value) : fallback;
}

std::chrono::milliseconds Millis(const platform::config::Settings& settings, std::string_view name,
                                 std::chrono::milliseconds fallback) {
    return std::chrono::milliseconds(Positive(settings, name, static_cast<std::size_t>(fallback.count())));
}

}  // namespace

std::span<const platform::config::Key> GameLimitKeys() { return kKeys; }

void GameLimitsFromSettings(const platform::config::Settings& settings, GameServerOptions& o) {
    o.tokenTimeout = Millis(settings, "game.token_timeout_ms", o.tokenTimeout);
    o.packetTimeout = Millis(settings, "game.packet_timeout_ms", o.packetTimeout);
    o.idleTimeout = Millis(settings, "game.idle_timeout_ms", o.idleTimeout);
    o.untrustedMessageSize = Positive(settings, "game.untrusted_message_bytes", o.untrustedMessageSize);
    o.maxConnections = Positive(settings, "game.max_connections", o.maxConnections);
    o.maxConnectionsPerAddress = Positive(settings, "game.max_connections_per_address", o.maxConnectionsPerAddress);
    o.memoryBudgetBytes = Positive(settings, "game.memory_budget_mb", o.memoryBudgetBytes / (1024 * 1024)) * 1024 * 1024;
}

}  // namespace finshot::server
