/*
 * Places this object on a circle of radius Mult around defaultPos, using unscaled time so that the
 * time scale does not affect it.
 */
#include "client/world/TrailRotation.h"

#include "engine/app/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"

#include <cmath>

namespace finshot {

void TrailRotation::Update() {
    if (!defaultPos) return;
    const float t = static_cast<float>(engine::Time::unscaledTime());
    const engine::Vec3 p = defaultPos->transform().position();
    // Angle 0 is straight above the centre; with positive values the motion runs clockwise.
    transform().SetPosition({p.x + std::sin(t * TimeMult) * Mult, p.y + std::cos(t * TimeMult) * Mult, p.z});
}

}  // namespace finshot
