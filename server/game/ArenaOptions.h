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
    // A player's shots: a burst, then one per client fire interval.
    std::int32_t shotBurst = 4;
    double secondsPerShot = 0.25;
    // A player's queue requests (joining or leaving): a burst, then one per wait.
    std::int32_t requestBurst = 3;
    double secondsPerRequest = 2.0;
    // The lobby invitations one player's new groups send: one per wait.
    double secondsPerInvite = 30.0;
    // How often a server on a shared database refunds the matches of servers gone from it.
    std::int32_t sweepSeconds = 10;
};

}  // namespace finshot::server
