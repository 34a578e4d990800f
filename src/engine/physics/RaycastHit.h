#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace fern {

class Collider;

// Whether a query sees trigger colliders: as the world's queriesHitTriggers says, never, or always.
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

// Every layer, as a layer mask.
inline constexpr int kAllLayers = -1;

// Where a ray met a collider: the point, the surface normal, the distance from the ray's origin.
struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    Ref<Collider> collider;
};

}  // namespace fern
