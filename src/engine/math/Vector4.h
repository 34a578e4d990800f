/*
 * A four-component float vector passed by value, with arithmetic, products, interpolation and
 * comparison. The compound operators change the vector in place, while the free operators build
 * new ones. The free functions such as dot, distance, scale and lerp are also what
 * bindVectorCommon calls by name, so renaming one breaks the script bindings.
 */
#pragma once

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace fern {

struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    // Three floats are enough: w is then 0, not 1.
    constexpr Vector4(float x_, float y_, float z_, float w_ = 0.0f) : x(x_), y(y_), z(z_), w(w_) {}
    // Explicit, so a Vector3 never turns into a Vector4 unnoticed with w = 0.
    explicit constexpr Vector4(Vector3 v, float w_ = 0.0f) : x(v.x), y(v.y), z(v.z), w(w_) {}
    explicit constexpr Vector4(Vector2 v, float z_ = 0.0f, float w_ = 0.0f) : x(v.x), y(v.y), z(z_), w(w_) {}

    static constexpr Vector4 zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Vector4 one() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

    constexpr Vector3 xyz() const { return {x, y, z}; }
    constexpr Vector2 xy() const { return {x, y}; }

    constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector4 normalized() const {
        float m = magnitude();
        // (0, 3, 0, 4) has length 5 and gives (0, 0.6, 0, 0.8). A length of 1e-5 or less gives
        // zero instead of dividing by almost nothing, and so does a NaN length, because the
        // comparison is false.
        return m > 1e-5f ? Vector4{x / m, y / m, z / m, w / m} : zero();
    }

    // The operand is a copy, so v += v reads the old components throughout.
    constexpr Vector4& operator+=(Vector4 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        w += o.w;
        return *this;
    }
    constexpr Vector4& operator-=(Vector4 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        w -= o.w;
        return *this;
    }
    constexpr Vector4& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    constexpr Vector4& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        w /= s;
        return *this;
    }
};

constexpr Vector4 operator+(Vector4 a, Vector4 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
constexpr Vector4 operator-(Vector4 a, Vector4 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
constexpr Vector4 operator-(Vector4 a) {
    return {-a.x, -a.y, -a.z, -a.w};
}
constexpr Vector4 operator*(Vector4 a, float s) {
    return {a.x * s, a.y * s, a.z * s, a.w * s};
}
constexpr Vector4 operator*(float s, Vector4 a) {
    return a * s;
}
constexpr Vector4 operator/(Vector4 a, float s) {
    return {a.x / s, a.y / s, a.z / s, a.w / s};
}
// Exact comparison: a vector holding a NaN is not equal even to itself. Use approxEqual after
// arithmetic that rounds.
constexpr bool operator==(Vector4 a, Vector4 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
constexpr bool operator!=(Vector4 a, Vector4 b) {
    return !(a == b);
}

constexpr Vector4 scale(Vector4 a, Vector4 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
}
constexpr float dot(Vector4 a, Vector4 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
inline float distance(Vector4 a, Vector4 b) {
    return (a - b).magnitude();
}
constexpr Vector4 lerpUnclamped(Vector4 a, Vector4 b, float t) {
    // t may leave 0..1 and extrapolate: from 2 to 6 with t = 1.5 gives 2 + 4 * 1.5 = 8.
    return a + (b - a) * t;
}
constexpr Vector4 lerp(Vector4 a, Vector4 b, float t) {
    return lerpUnclamped(a, b, Mathf::clamp01(t));
}
inline bool approxEqual(Vector4 a, Vector4 b, float eps = 1e-5f) {
    // The tolerance applies to each component, not to the distance, so vectors up to 2 * eps apart
    // can still match.
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps &&
           std::fabs(a.w - b.w) <= eps;
}

}  // namespace fern
