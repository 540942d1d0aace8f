#include "engine/sdl/QuadGeometry.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {

namespace {

void AddRect(std::vector<Vec2>& out, float s0, float t0, float s1, float t1) {
    out.insert(out.end(), {{s0, t0}, {s0, t1}, {s1, t1}, {s0, t0}, {s1, t1}, {s1, t0}});
}

// Where a ray from the centre at this angle leaves the unit square.
Vec2 OnSquare(float degrees) {
    float r = degrees * kDegToRad;
    float c = std::cos(r), s = std::sin(r);
    float m = std::max(std::abs(c), std::abs(s));
    return {0.5f + 0.5f * c / m, 0.5f + 0.5f * s / m};
}

void AddRadial(std::vector<Vec2>& out, const render::DrawItem& item, float fill) {
    // Origins: 0 bottom, 1 right, 2 top, 3 left, as angles counter-clockwise from the right.
    static constexpr float kStart[4] = {270, 0, 90, 180};
    float start = kStart[std::clamp(item.fillOrigin, 0, 3)];
    float sweep = 360 * fill * (item.fillClockwise ? -1.0f : 1.0f);
    // The square's boundary is straight between its corners, so the fan needs points only at
    // the ends of the sweep and at the corners it passes.
    std::vector<float> angles{start};
    float lo = std::min(start, start + sweep), hi = std::max(start, start + sweep);
    std::vector<float> corners;
    for (float k = std::floor((lo - 45) / 90); 45 + 90 * k < hi; ++k) {
        float a = 45 + 90 * k;
        if (a > lo) corners.push_back(a);
    }
    if (sweep < 0) std::reverse(corners.begin(), corners.end());
    angles.insert(angles.end(), corners.begin(), corners.end());
    angles.push_back(start + sweep);
    const Vec2 centre{0.5f, 0.5f};
    for (std::size_t i = 0; i + 1 < angles.size(); ++i)
        out.insert(out.end(), {centre, OnSquare(angles[i]), OnSquare(angles[i + 1])});
}

}  // namespace

std::vector<Vec2> FillTriangles(const render::DrawItem& item) {
    std::vector<Vec2> out;
    float f = std::clamp(item.fillAmount, 0.0f, 1.0f);
    if (f <= 0) return out;
    if (f >= 1) {
        AddRect(out, 0, 0, 1, 1);
        return out;
    }
    switch (item.fillMethod) {
        case ui::FillMethod::Horizontal:
            if (item.fillOrigin == 1) AddRect(out, 1 - f, 0, 1, 1);
            else AddRect(out, 0, 0, f, 1);
            break;
        case ui::FillMethod::Vertical:
            if (item.fillOrigin == 1) AddRect(out, 0, 1 - f, 1, 1);
            else AddRect(out, 0, 0, 1, f);
            break;
        case ui::FillMethod::Radial360: AddRadial(out, item, f); break;
    }
    return out;
}

Vec2 Place(const std::array<Vec2, 4>& c, Vec2 st) {
    // Bilinear over bottom-left c[0], top-left c[1], top-right c[2], bottom-right c[3].
    Vec2 bottom = Vec2::Lerp(c[0], c[3], st.x);
    Vec2 top = Vec2::Lerp(c[1], c[2], st.x);
    return Vec2::Lerp(bottom, top, st.y);
}

}  // namespace engine::sdl
