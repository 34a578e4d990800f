/*
 * Provides the three-component float vector for positions, directions and Euler angles, together
 * with its operators and free helper functions. Small component-wise helpers are defined inline
 * here, while the functions declared at the end live in Vector3.cpp. The header also completes
 * Vector2 by defining its conversion from Vector3, which is why the two headers include each
 * other. Angles are returned in degrees.
 */
#pragma once

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

namespace fern {

// Left-handed: x right, y up, z forward.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    // z may be left out, so two numbers also make a vector in the plane z = 0.
    constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
    // z = 0.
    explicit constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}

    static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 left() { return {-1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 back() { return {0.0f, 0.0f, -1.0f}; }

    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Unit length, or zero for vectors too short to have a direction.
    Vector3 normalized() const {
        float m = magnitude();
        // Callers get zero rather than NaN for a degenerate input, so a result of this function is
        // not guaranteed to have length 1.
        return m > 1e-5f ? Vector3{x / m, y / m, z / m} : zero();
    }

    constexpr Vector3& operator+=(Vector3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vector3& operator-=(Vector3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr Vector3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
};

// Defined here because reading v.x and v.y needs the complete Vector3.
constexpr Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}

constexpr Vector3 operator+(Vector3 a, Vector3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vector3 operator-(Vector3 a, Vector3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vector3 operator-(Vector3 a) {
    return {-a.x, -a.y, -a.z};
}
constexpr Vector3 operator*(Vector3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
constexpr Vector3 operator*(float s, Vector3 a) {
    return {a.x * s, a.y * s, a.z * s};
}
constexpr Vector3 operator/(Vector3 a, float s) {
    return {a.x / s, a.y / s, a.z / s};
}
constexpr bool operator==(Vector3 a, Vector3 b) {
    // Exact, component by component; a vector holding NaN is not even equal to itself.
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
constexpr bool operator!=(Vector3 a, Vector3 b) {
    return !(a == b);
}

constexpr Vector3 scale(Vector3 a, Vector3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
constexpr float dot(Vector3 a, Vector3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// The order of arguments matters, since swapping them negates the result. cross(right, up) is
// forward: the z component is 1 * 1 - 0 * 0 = 1. Parallel inputs give zero.
constexpr Vector3 cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float distance(Vector3 a, Vector3 b) {
    return (a - b).magnitude();
}
constexpr Vector3 lerpUnclamped(Vector3 a, Vector3 b, float t) {
    // At t = 1 rounding may leave the result slightly off b.
    return a + (b - a) * t;
}
constexpr Vector3 lerp(Vector3 a, Vector3 b, float t) {
    return lerpUnclamped(a, b, Mathf::clamp01(t));
}
// Taken per component, so together with max it yields the corners of the box that encloses two
// points.
constexpr Vector3 min(Vector3 a, Vector3 b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
}
constexpr Vector3 max(Vector3 a, Vector3 b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
}
// The tolerance is absolute and applies to each axis, not to the distance, so it does not grow
// with large coordinates.
inline bool approxEqual(Vector3 a, Vector3 b, float eps = 1e-5f) {
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps;
}

// The projection of v onto the line along onNormal (zero when onNormal has no length).
Vector3 project(Vector3 v, Vector3 onNormal);
// Removes from v its part along planeNormal, which need not be of unit length.
Vector3 projectOnPlane(Vector3 v, Vector3 planeNormal);
// Expects a unit normal, as its length is not divided out. (1, -1, 0) against up has dot -1 and
// becomes (1, 1, 0).
Vector3 reflect(Vector3 direction, Vector3 normal);
// Unsigned angle between two directions in degrees, 0 when either has no length.
float angle(Vector3 from, Vector3 to);
// Angle from `from` to `to` seen around axis, positive clockwise when looking along the axis.
float signedAngle(Vector3 from, Vector3 to, Vector3 axis);
// Never passes the target: a step at least as long as the remaining distance returns target
// exactly. A negative step moves away from it.
Vector3 moveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
// Vectors already within maxLength come back unchanged; longer ones keep their direction.
Vector3 clampMagnitude(Vector3 v, float maxLength);

}  // namespace fern
