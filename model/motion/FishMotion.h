#pragma once
// The movement rule of one fish along a catalogue path. The client's fish component and the
// server's room both advance fish only through these functions, so the same start and the
// same number of steps give the same floats on both sides.
#include "model/catalogue/AllFish.h"
#include "model/catalogue/FishPath.h"
#include "model/motion/PlayField.h"

#include <cstdint>

namespace finshot::model {

struct FishMotion {
    float posX = 0.0f;               // current position
    float posY = 0.0f;
    std::int32_t frameLife = 0;      // steps made so far
    std::int32_t directorIndex = 0;  // next turn point of the path
    std::int32_t currentAngle = 0;   // whole degrees, never wrapped
    std::int32_t nextAngle = 0;      // heading being turned to
    float speed = 0.0f;              // distance per step
    float bonus = 0.0f;              // extra distance per step, decays toward 0
    Step2 direction;                 // last step's displacement before the multiplier
};

// Start of a life: at (x, y), heading the path's start angle, no steps made.
void PlaceFish(FishMotion& m, const FishPath& path, float x, float y, float speed, float bonus);

// Counts one step and takes the pending turn point when its step is reached. Only the one
// pending point is compared: a point whose step has passed is never taken.
void CheckRotation(FishMotion& m, const FishPath& path);

// One degree toward nextAngle (the long way round when the numbers say so).
void TurnOneDegree(FishMotion& m);

// One full movement step: count, turn, move by direction x speedMultiplier, decay the bonus.
void StepFish(FishMotion& m, const FishPath& path, float speedMultiplier = 1.0f);

// `steps` full steps at multiplier 1, as a fish from the room snapshot is replayed.
void ReplayFish(FishMotion& m, const FishPath& path, std::int32_t steps);

// A fish of the room snapshot as the server has it now: placed from its motion when the
// snapshot carries it, else placed at its start and replayed "frame" steps.
void ResumeFish(FishMotion& m, const FishPath& path, const AllFish& f);

// Network catch-up for a placement made lagMs late: `whole` extra turn-and-move steps, one
// per tick, then one fraction of a step of `restMs`.
struct CatchUpPlan {
    std::int32_t whole = 0;
    std::int32_t restMs = 0;
};
CatchUpPlan PlanCatchUp(std::int32_t lagMs);
// One catch-up step: turn, recompute direction from speed + bonus, move; no counting, no
// turn point, no multiplier, no bonus decay.
void CatchUpStep(FishMotion& m);
// The final fraction: direction x restMs / 20, returned as the shift that was applied.
Step2 CatchUpRest(FishMotion& m, std::int32_t restMs);

}  // namespace finshot::model
