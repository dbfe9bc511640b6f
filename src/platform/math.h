/*
 * Supplies small by-value arithmetic types and scalar helpers, many of them constexpr so that
 * constants can be built at compile time; no state is shared. Vectors convert implicitly between
 * two and three components. Interpolation on the vector and colour types extrapolates outside [0,
 * 1], while the plain scalar Lerp clamps. The division operators do not check their divisor, so
 * callers must rule out zero.
 */
#pragma once
// Small value types shared by every facility: 2D/3D vectors, colours and scalar helpers.
// Single precision, as the game's tuning constants are; angles in degrees unless a name says radians.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform {

constexpr float PI = 3.14159265358979323846f;
constexpr float DEG2RAD = PI / 180.0f;
constexpr float RAD2DEG = 180.0f / PI;

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Exact component comparison; for results of arithmetic, a tolerance such as
    // mathf::Approximately per component is the better test.
    constexpr bool operator==(const Vector2&) const = default;
    float Magnitude() const { return std::sqrt(x * x + y * y); }
    // Avoids the square root: to test a distance against a radius r, compare this with r * r.
    constexpr float SqrMagnitude() const { return x * x + y * y; }
    /// Unit vector in the same direction; zero for a (near) zero vector.
    Vector2 Normalized() const {
        float m = Magnitude();
        // The threshold keeps a tiny length from being used as a divisor. {3, 4} has length 5 and
        // gives {0.6, 0.8}.
        return m > 1e-5f ? Vector2{x / m, y / m} : Vector2{};
    }
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
    // `t` is not clamped: from {0, 0} to {10, 0}, t = 1.5 gives {15, 0}.
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
    /// Unit vector at `degrees` counter-clockwise from +x.
    static Vector2 FromAngle(float degrees) {
        return {std::cos(degrees * DEG2RAD), std::sin(degrees * DEG2RAD)};
    }
    /// This vector rotated counter-clockwise by `degrees`.
    Vector2 Rotated(float degrees) const {
        float c = std::cos(degrees * DEG2RAD), s = std::sin(degrees * DEG2RAD);
        // Standard rotation matrix; {1, 0} turned by 90 degrees gives {0, 1}, up to rounding.
        return {x * c - y * s, x * s + y * c};
    }
};
constexpr Vector2 operator*(float s, Vector2 v) {
    return v * s;
}

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: widening like the engines we mirror
    // Drops z without a cast, so a Vector3 passed where a Vector2 is expected loses its depth
    // silently.
    constexpr operator Vector2() const { return {x, y}; }   // NOLINT
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3& operator-=(Vector3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr bool operator==(const Vector3&) const = default;
    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
};
constexpr Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

/// Linear RGBA in [0, 1].
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    // Multiplies alpha as well, so tinting by White() changes nothing and tinting by a
    // half-transparent colour halves the opacity.
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Scales alpha along with the colour channels; to darken without fading, rebuild the colour
    // with its old alpha.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    // There is no Color subtraction, so b - a is written as b + a * -1. Intermediate channels may
    // be negative, as nothing here clamps them.
    static constexpr Color Lerp(Color a, Color b, float t) { return a + (b + a * -1.0f) * t; }
    /// From 0xRRGGBB (and an optional alpha).
    static constexpr Color Hex(uint32_t rgb, float alpha = 1) {
        // Each channel is masked to one byte, so bits above the low 24 are ignored. 0xFF8000 gives
        // r = 1, g = 128 / 255 (about 0.502), b = 0.
        return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
    }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
};

namespace mathf {
constexpr float Clamp(float v, float lo, float hi) {
    // Expects lo <= hi. A NaN `v` fails both comparisons and is returned unchanged.
    return v < lo ? lo : (v > hi ? hi : v);
}
constexpr float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
constexpr float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
constexpr float InverseLerp(float a, float b, float v) {
    // Equal ends would divide by zero, so they give 0. Descending ranges work too: a = 20, b = 10,
    // v = 15 gives -5 / -10 = 0.5.
    return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}
inline float MoveTowards(float cur, float target, float maxDelta) {
    // Lands exactly on the target once it is within reach, so repeated calls neither overshoot nor
    // oscillate. From 0 towards 10 with maxDelta 3 the values are 3, 6, 9, 10.
    return std::fabs(target - cur) <= maxDelta ? target : cur + std::copysign(maxDelta, target - cur);
}
inline bool Approximately(float a, float b) {
    // The tolerance grows with the larger magnitude but never drops below 1e-6, so values near
    // zero can still match. Around 1000 it is about 0.001.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}
/// Angle wrapped into (-180, 180].
inline float DeltaAngle(float current, float target) {
    // fmod keeps the sign of the difference, leaving d strictly between -360 and 360, so one
    // correction is enough. From 350 to 10: -340 becomes 20, the short way round.
    float d = std::fmod(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}
}  // namespace mathf

}  // namespace platform
