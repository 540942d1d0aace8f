/*
 * Turns linear progress into eased progress with one closed formula per curve; no state is kept,
 * so the result depends on the arguments alone.
 */
#include "engine/anim/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::anim {

float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    constexpr float pi = std::numbers::pi_v<float>;
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * pi / 2);
    case Ease::OutSine: return std::sin(t * pi / 2);
    case Ease::InOutSine: return -(std::cos(pi * t) - 1) / 2;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: { float u = 1 - t; return 1 - u * u * u; }
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - 4 * (1 - t) * (1 - t) * (1 - t);
    case Ease::OutBack: {
        constexpr float s = 1.70158f;
        float u = t - 1;
        // u runs from -1 to 0, so t = 0 gives 1 - (s + 1) + s = 0. At t = 0.5 the result is about
        // 1.088: past 1, then back.
        return 1 + (s + 1) * u * u * u + s * u * u;
    }
    }
    return t;
}

}  // namespace engine::anim
