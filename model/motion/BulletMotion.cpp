/*
 * Sets up a bullet's straight flight and advances it by adding a constant displacement. StepBullet
 * relies on the direction PlaceBullet computed.
 */
#include "model/motion/BulletMotion.h"

namespace finshot::model {

void PlaceBullet(BulletMotion& b, float x, float y, float angle, float speed, std::int32_t lagMs,
                 std::int32_t gunPos) {
    b.gunPos = gunPos;
    b.angle = angle;
    b.speed = speed;
    b.direction = Heading(angle, speed);
    // A negative delay counts as none. With steps of 20 ms, a delay of 50 moves the bullet 2.5
    // steps ahead.
    const float lag = static_cast<float>(lagMs > 0 ? lagMs : 0);
    b.directionLag = {b.direction.x * lag / static_cast<float>(kStepMs),
                      b.direction.y * lag / static_cast<float>(kStepMs)};
    b.posX = x + b.directionLag.x;
    b.posY = y + b.directionLag.y;
}

void StepBullet(BulletMotion& b) {
    b.posX += b.direction.x;
    b.posY += b.direction.y;
}

}  // namespace finshot::model
