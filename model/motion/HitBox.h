#pragma once
// Whether a bullet strikes a fish: a square box around the fish, and no strike on fish that
// sit in the corner zone over the shooter's own gun.
#include <cstdint>

namespace finshot::model {

// True when (fx, fy) lies in the corner zone of seat gunPos (1-4); other seats have none.
bool InSeatZone(std::int32_t gunPos, float fx, float fy);

// Strictly inside the square of half-width r around the fish: a bullet on the edge misses.
bool InHitBox(float fx, float fy, float r, float bx, float by);

// The full test: not in the shooter's zone, and inside the box.
bool BulletHitsFish(float fx, float fy, float r, float bx, float by, std::int32_t gunPos);

}  // namespace finshot::model
