/*
 * Clamps the wanted point to the field, then tries whole rows up and down from it until one is
 * clear of the showing figures.
 */
#include "client/world/ScoreSpots.h"

#include <algorithm>
#include <cmath>

namespace finshot::ScoreSpots {

namespace {

bool Free(engine::Vec3 at, const std::vector<engine::Vec3>& showing) {
    // A clash needs both distances to be small. The 1e-4 slack lets figures exactly one row apart
    // stand despite rounding.
    for (const engine::Vec3& s : showing)
        if (std::abs(s.x - at.x) < kMinDx && std::abs(s.y - at.y) < kRowHeight - 1e-4f) return false;
    return true;
}

}  // namespace

engine::Vec3 Place(engine::Vec3 wanted, const std::vector<engine::Vec3>& showing) {
    engine::Vec3 at{std::clamp(wanted.x, -kHalfWidth, kHalfWidth), std::clamp(wanted.y, -kHalfHeight, kHalfHeight),
                    wanted.z};
    // Rows above first, then below, as far as the field goes; a full column keeps the spot.
    const int rows = static_cast<int>(2 * kHalfHeight / kRowHeight) + 1;
    // The downward pass starts at 1 because the upward one tried step 0. From a taken y of 2.4, up
    // gives 3.0, beyond 2.6, so 1.8 is tried next.
    for (const float dir : {1.0f, -1.0f})
        for (int step = dir > 0 ? 0 : 1; step <= rows; ++step) {
            const engine::Vec3 tried{at.x, at.y + dir * static_cast<float>(step) * kRowHeight, at.z};
            if (tried.y > kHalfHeight + 1e-4f || tried.y < -kHalfHeight - 1e-4f) break;
            if (Free(tried, showing)) return tried;
        }
    return at;
}

}  // namespace finshot::ScoreSpots
