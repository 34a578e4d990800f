/*
 * Implements the Vector3 operations that need guards against zero lengths or rounding.
 */
#include "engine/math/Vector3.h"

#include <algorithm>

namespace fern {

Vector3 project(Vector3 v, Vector3 onNormal) {
    float sqr = onNormal.sqrMagnitude();
    // A near-zero normal would make the division below blow up; projectOnPlane then returns v
    // unchanged.
    if (sqr < Mathf::kEpsilon) return Vector3::zero();
    return onNormal * (dot(v, onNormal) / sqr);
}

Vector3 projectOnPlane(Vector3 v, Vector3 planeNormal) {
    return v - project(v, planeNormal);
}

Vector3 reflect(Vector3 direction, Vector3 normal) {
    return direction - 2.0f * dot(normal, direction) * normal;
}

float angle(Vector3 from, Vector3 to) {
    float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < 1e-15f) return 0.0f;
    // Rounding can push the quotient slightly past 1, where acos would return NaN.
    float cosine = Mathf::clamp(dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * Mathf::kRad2Deg;
}

float signedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    float unsignedAngle = angle(from, to);
    return dot(axis, cross(from, to)) < 0.0f ? -unsignedAngle : unsignedAngle;
}

Vector3 moveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    Vector3 toTarget = target - current;
    float sqr = toTarget.sqrMagnitude();
    // The zero test comes first so that a negative step from the target itself does not divide by
    // zero below.
    if (sqr == 0.0f || (maxDistanceDelta >= 0.0f && sqr <= maxDistanceDelta * maxDistanceDelta))
        return target;
    return current + toTarget / std::sqrt(sqr) * maxDistanceDelta;
}

Vector3 clampMagnitude(Vector3 v, float maxLength) {
    float sqr = v.sqrMagnitude();
    if (sqr <= maxLength * maxLength) return v;
    // With limit 5, (6, 8, 0) has length 10 and becomes (3, 4, 0).
    return v / std::sqrt(sqr) * std::max(0.0f, maxLength);
}

}  // namespace fern
