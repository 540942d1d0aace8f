#pragma once
// Game time as the frame loop drives it; never the wall clock.
#include <cstdint>

namespace engine {

struct TimeState {
    double time = 0;               // scaled game time since start
    double unscaledTime = 0;
    float deltaTime = 0;           // this frame's scaled step (the tick length inside FixedUpdate)
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;  // the fixed tick
    double fixedTime = 0;          // game time of the last fixed tick
    float timeScale = 1;
    float maximumDeltaTime = 1.0f / 3.0f;
    std::uint64_t frameCount = 0;
    std::uint64_t tickCount = 0;
};

// Reads the current app's time, for game code.
struct Time {
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static double time();
    static double unscaledTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static std::uint64_t frameCount();
};

}  // namespace engine
