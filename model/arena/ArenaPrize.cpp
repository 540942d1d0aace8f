#include "model/arena/ArenaPrize.h"

namespace finshot::model {

std::int64_t ArenaPrizePool(std::int64_t stake, std::int32_t players) {
    if (stake <= 0 || players < kArenaMinPlayers || players > kArenaMaxPlayers) return 0;
    // 95 hundredths of each stake go back to the players.
    return stake * (95 * players) / 100;
}

}  // namespace finshot::model
