#pragma once
// The flight of one bullet: straight, never bouncing, shifted once for network delay.
// Shared by the client's bullet component and the server's room.
#include "model/motion/PlayField.h"

#include <cstdint>

namespace finshot::model {

struct BulletMotion {
    float posX = 0.0f;           // current position
    float posY = 0.0f;
    float angle = 0.0f;          // degrees counter-clockwise from +x
    float speed = 0.0f;          // distance per step
    std::int32_t gunPos = 0;     // shooter's seat 1-4
    Step2 direction;             // displacement per step
    Step2 directionLag;          // the one-off delay shift applied at placement
};

// Places a bullet at (x, y) and shifts it forward by lagMs of flight (fractions kept).
void PlaceBullet(BulletMotion& b, float x, float y, float angle, float speed, std::int32_t lagMs,
                 std::int32_t gunPos);

// One step along direction.
void StepBullet(BulletMotion& b);

}  // namespace finshot::model
