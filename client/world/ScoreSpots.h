#pragma once
// Where a floating win figure is shown: inside the field, clear of the seat rows along the
// top and bottom edges (the turrets and their panels draw there), and never on top of a
// figure still showing; a second win near the first stacks above it.
#include "engine/core/Math.h"

#include <vector>

namespace finshot::ScoreSpots {

// Half the field the figures keep to, in world units (the camera shows 12.8 x 10).
inline constexpr float kHalfWidth = 5.2f;
inline constexpr float kHalfHeight = 2.6f;
// Two figures closer than this, both ways, would overlap: the new one moves a row up.
inline constexpr float kRowHeight = 0.6f;
inline constexpr float kMinDx = 1.8f;

engine::Vec3 Place(engine::Vec3 wanted, const std::vector<engine::Vec3>& showing);

}  // namespace finshot::ScoreSpots
