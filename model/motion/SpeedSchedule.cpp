/*
 * Holds speed changes in rising tick order: Set cuts the tail before it appends, which lets At
 * stop early and Forget erase a prefix.
 */
#include "model/motion/SpeedSchedule.h"

#include <algorithm>

namespace finshot::model {

void SpeedSchedule::Set(std::int64_t tick, float multiplier) {
    // With changes at 100 and 200, a Set at 150 drops 200 and leaves 100 and 150.
    std::erase_if(changes_, [tick](const auto& c) { return c.first >= tick; });
    changes_.emplace_back(tick, multiplier);
}

float SpeedSchedule::At(std::int64_t tick) const {
    float m = 1.0f;
    for (const auto& [from, value] : changes_) {
        if (from > tick) break;
        m = value;
    }
    return m;
}

void SpeedSchedule::Forget(std::int64_t tick) {
    // Keep the last change at or before `tick`: it still rules that tick.
    std::size_t keepFrom = 0;
    for (std::size_t i = 0; i < changes_.size(); ++i)
        if (changes_[i].first <= tick) keepFrom = i;
    // Index 0 means an empty list or no older change to drop.
    if (keepFrom > 0) changes_.erase(changes_.begin(), changes_.begin() + static_cast<std::ptrdiff_t>(keepFrom));
}

}  // namespace finshot::model
