#pragma once

#include <cmath>

#include "engine/math/Vector3.h"

namespace fern {

// A rotation. Euler angles are degrees applied z first, then x, then y (so euler(x, y, z) == qy * qx * qz);
// euler(0, 90, 0) turns forward into right and euler(90, 0, 0) turns forward into down.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    // The default is the identity rotation, not the zero quaternion.
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static Quaternion euler(float xDeg, float yDeg, float zDeg);
    static Quaternion euler(Vector3 degrees) { return euler(degrees.x, degrees.y, degrees.z); }
    // Rotation by angleDeg around axis (clockwise when looking along the axis). A zero axis gives identity.
    static Quaternion angleAxis(float angleDeg, Vector3 axis);
    // The rotation whose forward is `forward` and whose up is as close to `up` as possible. A zero forward
    // gives identity; an up parallel to forward falls back to the shortest turn from forward.
    static Quaternion lookRotation(Vector3 forward, Vector3 up = Vector3::up());
    // The shortest rotation taking direction `from` to direction `to`.
    static Quaternion fromToRotation(Vector3 from, Vector3 to);

    // Degrees in [0, 360) that reproduce this rotation through euler().
    Vector3 eulerAngles() const;
    // Angle in degrees and unit axis; identity gives angle 0 and axis x.
    void toAngleAxis(float& angleDeg, Vector3& axis) const;

    Quaternion inverse() const;
    Quaternion normalized() const;
    constexpr Quaternion conjugate() const { return {-x, -y, -z, w}; }
};

// a * b applies b first, then a.
constexpr Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
// Rotates v by q (q is taken to be of unit length).
Vector3 operator*(Quaternion q, Vector3 v);

constexpr bool operator==(Quaternion a, Quaternion b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
constexpr bool operator!=(Quaternion a, Quaternion b) {
    return !(a == b);
}
// Component-wise: q and -q are the same rotation but not approximately equal here (use angle() for that).
inline bool approxEqual(Quaternion a, Quaternion b, float eps = 1e-5f) {
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps &&
           std::fabs(a.w - b.w) <= eps;
}

constexpr float dot(Quaternion a, Quaternion b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
// The angle in degrees of the rotation taking a to b (0 for q and -q).
float angle(Quaternion a, Quaternion b);
// Spherical interpolation along the shorter arc; t is clamped to [0, 1].
Quaternion slerp(Quaternion a, Quaternion b, float t);
Quaternion slerpUnclamped(Quaternion a, Quaternion b, float t);
// Normalised linear interpolation along the shorter arc; t is clamped to [0, 1].
Quaternion lerp(Quaternion a, Quaternion b, float t);
// Turns from towards to by at most maxDegreesDelta (a negative delta turns away).
Quaternion rotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);

}  // namespace fern
