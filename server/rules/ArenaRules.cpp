/*
 * Splits the stakes of one match into equal prizes for the top scorers and a house share.
 */
#include "server/rules/ArenaRules.h"

#include <algorithm>

namespace finshot::server::rules {

ArenaSettlement SettleArena(std::int64_t stake, const std::vector<std::int64_t>& scores) {
    ArenaSettlement s;
    s.prizes.assign(scores.size(), 0);
    s.stakes = stake * static_cast<std::int64_t>(scores.size());
    const std::int64_t pool = model::ArenaPrizePool(stake, static_cast<std::int32_t>(scores.size()));
    if (pool > 0) {
        const std::int64_t best = *std::max_element(scores.begin(), scores.end());
        const auto winners = std::count(scores.begin(), scores.end(), best);
        // Integer division: a pool of 100 with three winners pays 33 each. The odd 1 reaches the
        // house because its share is computed from what was actually paid.
        const std::int64_t share = pool / winners;
        for (std::size_t i = 0; i < scores.size(); ++i)
            if (scores[i] == best) s.prizes[i] = share;
    }
    std::int64_t paid = 0;
    for (std::int64_t p : s.prizes) paid += p;
    s.house = s.stakes - paid;
    return s;
}

}  // namespace finshot::server::rules
