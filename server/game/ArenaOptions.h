#pragma once
// Settings of the arena: the stakes offered, the phase lengths and the bullets of a match.
#include <cstdint>
#include <vector>

namespace finshot::server {

struct ArenaOptions {
    std::vector<std::int32_t> stakes{5000, 10000, 15000};
    std::int32_t findSeconds = 20;     // a forming group waits this long for more players
    std::int32_t prepareSeconds = 5;   // countdown before the match
    std::int32_t runSeconds = 60;      // the match
    std::int32_t bullets = 200;        // per player
    bool invite = true;                // a new group invites the players idle in the lobby
};

}  // namespace finshot::server
