/*
 * Wraps the rotation into 0 to 360 degrees after each frame's movement and picks the picture's
 * scale from it.
 */
#include "client/world/RotateOfBird.h"

#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"

#include <cmath>

namespace finshot {

void RotateOfBird::LateUpdate() {
    float a = std::fmod(transform().rotation(), 360.0f);
    // fmod keeps the sign, so -100 becomes 260 and mirrors; exactly 90 and 270 mirror too.
    if (a < 0.0f) a += 360.0f;
    birdAngle = a;
    if (!bird) return;
    bird->transform().SetLocalScale(birdAngle < 90.0f || birdAngle > 270.0f ? rotaDefault : rotaY);
}

}  // namespace finshot
