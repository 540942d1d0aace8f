#pragma once
// Size of the play field and of one simulation step, shared by the client and the server.
#include <chrono>
#include <cmath>
#include <cstdint>

namespace finshot::model {

// One movement step is one 20 ms fixed tick (50 steps a second); all lag arithmetic uses it.
inline constexpr std::int32_t kStepMs = 20;
inline constexpr std::chrono::milliseconds kStep{kStepMs};
inline constexpr std::int32_t kStepsPerSecond = 1000 / kStepMs;
// Degrees to radians exactly as both sides round it, so headings give the same floats.
inline constexpr float kDegToRad = 0.017453292f;

// Bullets leave beyond |x| > 10 or |y| > 6, fish beyond |x| > 12 or |y| > 7.
inline bool BulletOutOfField(float x, float y) { return std::fabs(y) > 6.0f || std::fabs(x) > 10.0f; }
inline bool FishOutOfField(float x, float y) { return std::fabs(y) > 7.0f || std::fabs(x) > 12.0f; }

// Displacement of one step of `length` along `degrees` (counter-clockwise from +x).
struct Step2 {
    float x = 0.0f;
    float y = 0.0f;
};
Step2 Heading(float degrees, float length);
// The same for a whole number of degrees (fish turn one degree a step), with the unit steps
// looked up instead of computed: equal to Heading to the last bit.
Step2 WholeHeading(std::int32_t degrees, float length);

}  // namespace finshot::model
