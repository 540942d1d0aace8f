/*
 * Value types for positions, directions and colours, with angles in degrees at every call and
 * radians used only inside. Vec2 carries the rotation and angle functions; Vec3 adds z and
 * converts implicitly from Vec2, with xy() as the way back. No function keeps state between calls.
 * No Lerp clamps t, and division does not check for zero.
 */
#pragma once
// Small vector and colour types for a 2D world with a z for draw order.
#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    // Vectors no longer than 1e-6 give the zero vector instead of a division by almost nothing.
    Vec2 Normalized() const { float l = Length(); return l > 1e-6f ? Vec2{x / l, y / l} : Vec2{}; }
    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
    // Signed angle in degrees from a to b, counter-clockwise positive, in (-180, 180].
    static float SignedAngle(Vec2 a, Vec2 b) {
        // The first argument is the cross product, whose sign gives the turning direction. From
        // (1, 0) to (0, 1) it is 1 and the dot product 0, giving 90; swapped, -90. The inputs need
        // not be normalized.
        return std::atan2(a.x * b.y - a.y * b.x, Dot(a, b)) * kRadToDeg;
    }
    static Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
    // Rotates counter-clockwise by degrees. Quarter turns are exact, so a view turned half
    // round puts what touches one screen edge exactly on the other.
    Vec2 Rotated(float degrees) const {
        const float quarters = degrees / 90.0f;
        // The size limit keeps the cast to int in range; larger angles use the general formula.
        if (quarters == std::round(quarters) && std::fabs(quarters) < 1e6f) {
            // Remainders keep their sign, hence the + 4: for -90, -1 % 4 is -1, which becomes 3,
            // so (1, 0) turns into (0, -1).
            switch (((static_cast<int>(quarters) % 4) + 4) % 4) {
                case 0: return *this;
                case 1: return {-y, x};
                case 2: return {-x, -y};
                default: return {y, -x};
            }
        }
        float r = degrees * kDegToRad, c = std::cos(r), s = std::sin(r);
        return {x * c - y * s, x * s + y * c};
    }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
    constexpr Vec2 xy() const { return {x, y}; }
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr bool operator==(const Vec3&) const = default;
    // z counts here, so points that differ only in draw depth are apart; use xy() for distance in
    // the plane.
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
    static Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

// Wraps degrees into (-180, 180].
inline float WrapAngle(float degrees) {
    // fmod leaves a value between -360 and 360 with the sign of the input, so one correction is
    // enough: 270 becomes -90, 540 becomes 180, and -180 becomes 180.
    float a = std::fmod(degrees, 360.0f);
    if (a > 180.0f) a -= 360.0f;
    if (a <= -180.0f) a += 360.0f;
    return a;
}

inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace engine
