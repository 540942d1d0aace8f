/*
 * Moves a fish in whole-degree turns and per-step displacements. PlaceFish sets the starting
 * state, and StepFish then counts, turns and moves, in that order. ResumeFish either replays those
 * steps or overwrites the placed state with the snapshot's. For late placements PlanCatchUp splits
 * the lag, CatchUpStep makes the whole steps and CatchUpRest goes last, reusing the direction left
 * behind.
 */
#include "model/motion/FishMotion.h"

#include <algorithm>

namespace finshot::model {

void PlaceFish(FishMotion& m, const FishPath& path, float x, float y, float speed, float bonus) {
    m.posX = x;
    m.posY = y;
    m.frameLife = 0;
    m.directorIndex = 0;
    m.currentAngle = m.nextAngle = path.initAngel;
    m.speed = speed;
    m.bonus = bonus;
    m.direction = WholeHeading(m.currentAngle, speed);
}

void CheckRotation(FishMotion& m, const FishPath& path) {
    // Counted before the comparison, so the first step after PlaceFish is compared as 1, not 0.
    m.frameLife += 1;
    if (m.directorIndex < 0 || static_cast<std::size_t>(m.directorIndex) >= path.Count()) return;
    const auto i = static_cast<std::size_t>(m.directorIndex);
    if (m.frameLife == path.GetX(i)) {
        m.nextAngle = path.GetY(i);
        m.directorIndex += 1;
    }
}

void TurnOneDegree(FishMotion& m) {
    if (m.currentAngle < m.nextAngle) {
        m.currentAngle += 1;
    } else if (m.currentAngle > m.nextAngle) {
        // Plain integer comparison: from 350 to 10 this turns down through 340 steps, not up
        // through 20.
        m.currentAngle -= 1;
    }
}

void StepFish(FishMotion& m, const FishPath& path, float speedMultiplier) {
    CheckRotation(m, path);
    TurnOneDegree(m);
    m.direction = WholeHeading(m.currentAngle, m.speed + m.bonus);
    m.posX += m.direction.x * speedMultiplier;
    m.posY += m.direction.y * speedMultiplier;
    // Decays after the move, so this step used the full bonus. The floor at 0 ends it exactly:
    // 0.0025 is gone after three steps.
    if (m.bonus > 0.0f) m.bonus = std::max(m.bonus - 0.001f, 0.0f);
}

void ReplayFish(FishMotion& m, const FishPath& path, std::int32_t steps) {
    for (std::int32_t i = 0; i < steps; ++i) StepFish(m, path, 1.0f);
}

void ResumeFish(FishMotion& m, const FishPath& path, const AllFish& f) {
    PlaceFish(m, path, f.posX, f.posY, f.speed, f.speedbonus);
    if (!f.now) {
        ReplayFish(m, path, f.frame);
        return;
    }
    m.posX = f.now->posX;
    m.posY = f.now->posY;
    m.frameLife = f.frame;
    m.currentAngle = f.now->currentAngle;
    m.nextAngle = f.now->nextAngle;
    m.directorIndex = f.now->directorIndex;
    // PlaceFish computed the direction from the path's start angle; it must follow the restored
    // angle.
    m.direction = WholeHeading(m.currentAngle, m.speed + m.bonus);
}

CatchUpPlan PlanCatchUp(std::int32_t lagMs) {
    if (lagMs <= 0) return {};
    // With 20 ms steps, a lag of 50 ms gives 2 whole steps and 10 ms left, which CatchUpRest turns
    // into half a step.
    return {lagMs / kStepMs, lagMs % kStepMs};
}

void CatchUpStep(FishMotion& m) {
    TurnOneDegree(m);
    m.direction = WholeHeading(m.currentAngle, m.speed + m.bonus);
    m.posX += m.direction.x;
    m.posY += m.direction.y;
}

Step2 CatchUpRest(FishMotion& m, std::int32_t restMs) {
    const Step2 shift{m.direction.x * static_cast<float>(restMs) / static_cast<float>(kStepMs),
                      m.direction.y * static_cast<float>(restMs) / static_cast<float>(kStepMs)};
    m.posX += shift.x;
    m.posY += shift.y;
    return shift;
}

}  // namespace finshot::model
