#pragma once
// Clamping for widgets that must stay inside an area. The low bound is tested first, so when
// a widget is larger than its area (low bound above the high one) it is pinned to one of the
// two bounds instead of failing.
namespace finshot {

inline float ClampBounds(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

}  // namespace finshot
