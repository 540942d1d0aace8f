#pragma once
// Easing curves: progress t in [0, 1] to eased progress, 0 at 0 and 1 at 1.
namespace engine::anim {

enum class Ease { Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, OutBack };

float Evaluate(Ease ease, float t);

}  // namespace engine::anim
