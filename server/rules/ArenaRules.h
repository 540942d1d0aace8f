#pragma once
// Settling an arena match: who takes the pool, what each player gets and the house share.
// Exact integers: the prizes and the house share always add up to the stakes.
#include "model/arena/ArenaPrize.h"

#include <cstdint>
#include <vector>

namespace finshot::server::rules {

struct ArenaSettlement {
    std::vector<std::int64_t> prizes;  // one per player, in the order of the scores given
    std::int64_t stakes = 0;           // every stake held for the match
    std::int64_t house = 0;            // stakes - sum of prizes
};

// The best score takes the pool of the table; players tied on it share it equally, the
// indivisible remainder staying with the house. Fewer than two players: no pool, no prize
// (the caller gives the stake back instead).
ArenaSettlement SettleArena(std::int64_t stake, const std::vector<std::int64_t>& scores);

}  // namespace finshot::server::rules
