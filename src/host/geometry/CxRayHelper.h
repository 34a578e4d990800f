#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/math/Vector3.h"

namespace fern {
class Transform;
}

namespace fern::host {

// Named ray tests between two points: each test index stands for a layer mask built by AddRayCastMask, and
// a test casts from f toward t, as long as the distance between them, against that mask. An unknown test
// has mask 0 and hits nothing.
class CxRayHelper {
public:
    // Adds the physics layer of that name to the test's mask (an unknown name adds nothing, logged).
    static void AddRayCastMask(int32_t testIndex, const std::string& mask);
    static int32_t Mask(int32_t index);

    static bool HaveColliderBetween(float fx, float fy, float fz, float tx, float ty, float tz, int32_t testIndex);
    // The hit point, or t exactly when nothing is in between.
    static Vector3 ColliderPointBetween(float fx, float fy, float fz, float tx, float ty, float tz,
                                        int32_t testIndex);
    // The hit object's transform, or null.
    static Transform* ColliderTransBetween(float fx, float fy, float fz, float tx, float ty, float tz,
                                           int32_t testIndex);
    // The hit object's tag, or an empty string.
    static std::string ColliderTagBetween(float fx, float fy, float fz, float tx, float ty, float tz,
                                          int32_t testIndex);

    // Forgets every test (the masks live for the process; tests start clean with this).
    static void Clear() { s_rayCast.clear(); }

private:
    static inline std::map<int32_t, int32_t> s_rayCast;
};

}  // namespace fern::host
