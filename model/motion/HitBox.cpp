/*
 * Decides a strike by first ruling out fish in the shooter's own corner, then testing the box
 * around the fish.
 */
#include "model/motion/HitBox.h"

namespace finshot::model {

bool InSeatZone(std::int32_t gunPos, float fx, float fy) {
    switch (gunPos) {
        case 1: return fx > -4.3f && fx < -1.3f && fy > 3.3f;
        case 2: return fx > 1.3f && fx < 4.3f && fy > 3.3f;
        case 3: return fx > 1.3f && fx < 4.3f && fy < -3.3f;
        case 4: return fx > -4.3f && fx < -1.3f && fy < -3.3f;
        default: return false;
    }
}

bool InHitBox(float fx, float fy, float r, float bx, float by) {
    // With fx 2 and r 0.5, bx must lie between 1.5 and 2.5, ends excluded; r 0 never hits.
    return fx - r < bx && bx < fx + r && fy - r < by && by < fy + r;
}

bool BulletHitsFish(float fx, float fy, float r, float bx, float by, std::int32_t gunPos) {
    return !InSeatZone(gunPos, fx, fy) && InHitBox(fx, fy, r, bx, by);
}

}  // namespace finshot::model
