/*
 * Creates, converts and blends rotations stored as quaternions. angleAxis underlies euler and the
 * half turn in fromToRotation, while lookRotation builds three perpendicular axes and hands them
 * to fromBasis; eulerAngles goes the opposite way through basisOf. slerp and rotateTowards both
 * end in slerpUnclamped. Degenerate input such as a zero axis or zero direction falls back to
 * identity, and the blends renormalise their results.
 */
#include "engine/math/Quaternion.h"

#include <algorithm>

namespace fern {

namespace {

// Rotation matrix rows of a unit quaternion, in double: eulerAngles() needs the precision near gimbal lock.
struct Basis {
    double m[3][3];
};

Basis basisOf(Quaternion q) {
    double x = q.x, y = q.y, z = q.z, w = q.w;
    double n = x * x + y * y + z * z + w * w;
    // Dividing by the squared length makes a non-unit quaternion yield a proper rotation too. Unit
    // length gives s = 2; the zero quaternion gives s = 0 and so the identity basis.
    double s = n > 0.0 ? 2.0 / n : 0.0;
    Basis b{};
    b.m[0][0] = 1.0 - s * (y * y + z * z);
    b.m[0][1] = s * (x * y - w * z);
    b.m[0][2] = s * (x * z + w * y);
    b.m[1][0] = s * (x * y + w * z);
    b.m[1][1] = 1.0 - s * (x * x + z * z);
    b.m[1][2] = s * (y * z - w * x);
    b.m[2][0] = s * (x * z - w * y);
    b.m[2][1] = s * (y * z + w * x);
    b.m[2][2] = 1.0 - s * (x * x + y * y);
    return b;
}

// The quaternion of an orthonormal basis given by its columns (right, up, forward).
Quaternion fromBasis(Vector3 right, Vector3 up, Vector3 forward) {
    double m00 = right.x, m01 = up.x, m02 = forward.x;
    double m10 = right.y, m11 = up.y, m12 = forward.y;
    double m20 = right.z, m21 = up.z, m22 = forward.z;
    // The branches pick a component that is surely not small, because the others are divided by
    // four times its value. A positive trace means w is above 0.5. Half a turn about x has trace
    // -1 and w = 0, so the next branch is taken with s = 4 and x = 1.
    double trace = m00 + m11 + m22;
    double x, y, z, w;
    if (trace > 0.0) {
        double s = std::sqrt(trace + 1.0) * 2.0;
        w = 0.25 * s;
        x = (m21 - m12) / s;
        y = (m02 - m20) / s;
        z = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        w = (m21 - m12) / s;
        x = 0.25 * s;
        y = (m01 + m10) / s;
        z = (m02 + m20) / s;
    } else if (m11 > m22) {
        double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        w = (m02 - m20) / s;
        x = (m01 + m10) / s;
        y = 0.25 * s;
        z = (m12 + m21) / s;
    } else {
        double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
        w = (m10 - m01) / s;
        x = (m02 + m20) / s;
        y = (m12 + m21) / s;
        z = 0.25 * s;
    }
    return Quaternion(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z),
                      static_cast<float>(w))
        .normalized();
}

float wrapDegrees(double radians) {
    double deg = radians * (180.0 / 3.14159265358979323846);
    deg = std::fmod(deg, 360.0);
    if (deg < 0.0) deg += 360.0;
    // A double just below 360 can round up to 360 as a float, so the limit is tested again after
    // the conversion. An angle of -90 degrees comes out as 270.
    float out = static_cast<float>(deg);
    return out >= 360.0f ? 0.0f : out;
}

}  // namespace

Quaternion Quaternion::angleAxis(float angleDeg, Vector3 axis) {
    Vector3 n = axis.normalized();
    if (n == Vector3::zero()) return identity();
    // Quaternions hold the half angle: 90 degrees about z gives z = w = 0.7071.
    float half = angleDeg * Mathf::kDeg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::euler(float xDeg, float yDeg, float zDeg) {
    // The rightmost factor acts first: z, then x, then y. eulerAngles relies on this same order.
    return angleAxis(yDeg, Vector3::up()) * angleAxis(xDeg, Vector3::right()) *
           angleAxis(zDeg, Vector3::forward());
}

Quaternion Quaternion::fromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized();
    Vector3 b = to.normalized();
    if (a == Vector3::zero() || b == Vector3::zero()) return identity();
    float d = dot(a, b);
    if (d < -0.999999f) {
        // Opposite directions: half a turn around any axis perpendicular to `from`.
        Vector3 axis = cross(Vector3::right(), a);
        // When `from` lies along x the first cross product vanishes, so the up axis is used
        // instead.
        if (axis.sqrMagnitude() < 1e-6f) axis = cross(Vector3::up(), a);
        return angleAxis(180.0f, axis);
    }
    Vector3 c = cross(a, b);
    // The cross product has length sin(angle) and 1 + d is 1 + cos(angle), a ratio of tan(angle /
    // 2), so normalising gives the half-angle form without trigonometry. From x to y this is (0,
    // 0, 1, 1) before scaling: 90 degrees about z.
    return Quaternion(c.x, c.y, c.z, 1.0f + d).normalized();
}

Quaternion Quaternion::lookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    if (f == Vector3::zero()) return identity();
    Vector3 r = cross(up, f);
    // With up parallel to forward, or zero, there is no right axis to derive; the shortest turn
    // from +z is used and up no longer fixes the roll.
    if (r.sqrMagnitude() < 1e-12f) return fromToRotation(Vector3::forward(), f);
    r = r.normalized();
    // up need not be perpendicular to forward, so it is rebuilt here; f and r are perpendicular
    // unit vectors, so u needs no normalising.
    Vector3 u = cross(f, r);
    return fromBasis(r, u, f);
}

Vector3 Quaternion::eulerAngles() const {
    // For q = qy * qx * qz the basis is Ry * Rx * Rz, whose entries give
    // sin x = -m12, tan y = m02 / m22, tan z = m10 / m11 (the last two scaled by cos x).
    Basis b = basisOf(*this);
    // The root is never negative, which keeps x within 90 degrees of zero before wrapping.
    // euler(120, 0, 0) therefore reads back as (60, 180, 180), the same rotation.
    double cosX = std::sqrt(b.m[1][0] * b.m[1][0] + b.m[1][1] * b.m[1][1]);
    double ex = std::atan2(-b.m[1][2], cosX);
    double ey, ez;
    if (cosX > 1e-6) {
        ey = std::atan2(b.m[0][2], b.m[2][2]);
        ez = std::atan2(b.m[1][0], b.m[1][1]);
    } else {
        // Gimbal lock: y and z turn about the same axis; put all of it into y.
        ez = 0.0;
        // Looking straight down or up, only y - z or y + z can be recovered: x = 90, y = 30, z =
        // 10 reads as y = 20, z = 0.
        ey = b.m[1][2] < 0.0 ? std::atan2(b.m[0][1], b.m[0][0]) : std::atan2(-b.m[0][1], b.m[0][0]);
    }
    return {wrapDegrees(ex), wrapDegrees(ey), wrapDegrees(ez)};
}

void Quaternion::toAngleAxis(float& angleDeg, Vector3& axis) const {
    Quaternion q = normalized();
    float w = Mathf::clamp(q.w, -1.0f, 1.0f);
    angleDeg = 2.0f * std::acos(w) * Mathf::kRad2Deg;
    // This is the sine of the half angle, the length of (x, y, z). Near zero the axis is
    // undefined, so right stands in to avoid the division.
    float s = std::sqrt(std::max(0.0f, 1.0f - w * w));
    axis = s > 1e-6f ? Vector3{q.x / s, q.y / s, q.z / s} : Vector3::right();
}

Quaternion Quaternion::inverse() const {
    float n = dot(*this, *this);
    if (n <= 0.0f) return identity();
    // Dividing by the squared length gives the true inverse for non-unit quaternions as well.
    return {-x / n, -y / n, -z / n, w / n};
}

Quaternion Quaternion::normalized() const {
    float m = std::sqrt(dot(*this, *this));
    if (m < Mathf::kEpsilon || !std::isfinite(m)) return identity();
    return {x / m, y / m, z / m, w / m};
}

Vector3 operator*(Quaternion q, Vector3 v) {
    Vector3 u{q.x, q.y, q.z};
    // Rotates with two cross products instead of two quaternion products; q must have unit length.
    // For a quarter turn about z applied to x, t is (0, 1.414, 0) and the sum is (0, 1, 0).
    Vector3 t = 2.0f * cross(u, v);
    return v + q.w * t + cross(u, t);
}

float angle(Quaternion a, Quaternion b) {
    // q and -q are the same rotation, hence the absolute value; the cap keeps rounding from
    // pushing acos out of its domain.
    float d = std::min(std::fabs(dot(a, b)), 1.0f);
    // Angles below roughly 0.16 degrees read as 0, which makes rotateTowards return its target.
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * Mathf::kRad2Deg;
}

Quaternion slerpUnclamped(Quaternion a, Quaternion b, float t) {
    float d = dot(a, b);
    // Negating b keeps its rotation but makes the blend follow the shorter arc.
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float wa, wb;
    // The threshold also keeps the division by sin(theta) in the other branch away from zero.
    if (d > 0.9995f) {
        // Nearly the same rotation: the arc is straight enough for a linear blend.
        wa = 1.0f - t;
        wb = t;
    } else {
        float theta = std::acos(d);
        float s = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return Quaternion(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb)
        .normalized();
}

Quaternion slerp(Quaternion a, Quaternion b, float t) {
    return slerpUnclamped(a, b, Mathf::clamp01(t));
}

Quaternion lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::clamp01(t);
    // Flips b when needed to take the shorter way, as in slerpUnclamped. The blend follows the
    // chord, so the turning speed varies slightly along t.
    float sign = dot(a, b) < 0.0f ? -1.0f : 1.0f;
    return Quaternion(a.x + (sign * b.x - a.x) * t, a.y + (sign * b.y - a.y) * t,
                      a.z + (sign * b.z - a.z) * t, a.w + (sign * b.w - a.w) * t)
        .normalized();
}

Quaternion rotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    float total = angle(from, to);
    // Must come before the division by total.
    if (total == 0.0f) return to;
    // With 90 degrees to go and a limit of 30, t is 1/3; the cap at 1 prevents overshooting. A
    // negative limit turns away from the target.
    return slerpUnclamped(from, to, std::min(1.0f, maxDegreesDelta / total));
}

}  // namespace fern
