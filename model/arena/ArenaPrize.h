#pragma once
// The arena's prize pool: what the best score of a match of n players takes, shown by the
// lobby's stake tabs and paid by the server.
#include <cstdint>

namespace finshot::model {

inline constexpr std::int32_t kArenaMinPlayers = 2;
inline constexpr std::int32_t kArenaMaxPlayers = 4;

// stake x 190 / 285 / 380 / 100 for 2 / 3 / 4 players, multiplied first and truncated;
// 0 for any other count (a player alone plays no match).
std::int64_t ArenaPrizePool(std::int64_t stake, std::int32_t players);

}  // namespace finshot::model
