#pragma once
// The room's fish speed over its 20 ms ticks. Skills change it from a tick announced ahead,
// and both sides look the multiplier up by the room tick of each fish step, so a fish that
// made the same steps is at the same place on the client and on the server.
#include <cstdint>
#include <utility>
#include <vector>

namespace finshot::model {

class SpeedSchedule {
public:
    // From `tick` on, every fish step is multiplied by `multiplier`. A change replaces any
    // change at that tick or later: the server only announces ever later ticks.
    void Set(std::int64_t tick, float multiplier);
    // The multiplier of a step made at room tick `tick`; 1 before the first change.
    float At(std::int64_t tick) const;
    // The multiplier from the last change on.
    float Latest() const { return changes_.empty() ? 1.0f : changes_.back().second; }
    // Drops changes no step at `tick` or later needs.
    void Forget(std::int64_t tick);
    void Clear() { changes_.clear(); }
    bool Empty() const { return changes_.empty(); }
    const std::vector<std::pair<std::int64_t, float>>& changes() const { return changes_; }

private:
    std::vector<std::pair<std::int64_t, float>> changes_;  // tick, multiplier; ticks rising
};

// The room tick of a fish's next step: one born at room tick `born` makes its k-th step at
// tick born + k.
inline std::int64_t NextStepTick(std::int64_t born, std::int32_t frameLife) { return born + frameLife + 1; }

}  // namespace finshot::model
