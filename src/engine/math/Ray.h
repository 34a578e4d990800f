#pragma once

#include "engine/math/Vector3.h"

namespace fern {

struct Ray {
    Vector3 origin;
    Vector3 direction = Vector3::forward();  // always of unit length (or zero for a zero input)

    constexpr Ray() = default;
    Ray(Vector3 origin_, Vector3 direction_) : origin(origin_), direction(direction_.normalized()) {}

    constexpr Vector3 getPoint(float distance) const { return origin + direction * distance; }
};

// The points p with dot(normal, p) + distance == 0; normal is of unit length.
struct Plane {
    Vector3 normal = Vector3::up();
    float distance = 0.0f;

    constexpr Plane() = default;
    Plane(Vector3 normal_, Vector3 point) : normal(normal_.normalized()), distance(-dot(normal, point)) {}
    Plane(Vector3 normal_, float distance_) : normal(normal_.normalized()), distance(distance_) {}
    // Through three points, normal by the left-hand rule (cross(b - a, c - a)).
    static Plane fromPoints(Vector3 a, Vector3 b, Vector3 c);

    // Signed: positive on the side the normal points to.
    constexpr float getDistanceToPoint(Vector3 p) const { return dot(normal, p) + distance; }
    constexpr bool getSide(Vector3 p) const { return getDistanceToPoint(p) > 0.0f; }
    constexpr Vector3 closestPointOnPlane(Vector3 p) const { return p - normal * getDistanceToPoint(p); }
    constexpr Plane flipped() const {
        Plane p;
        p.normal = -normal;
        p.distance = -distance;
        return p;
    }

    // True when the ray meets the plane ahead of its origin; enter is the distance along the ray (negative
    // when the plane lies behind, 0 when the ray is parallel).
    bool raycast(const Ray& ray, float& enter) const;
};

}  // namespace fern
