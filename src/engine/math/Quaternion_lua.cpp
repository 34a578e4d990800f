/*
 * Exposes the engine's quaternion type to Lua scripts as "Quaternion". The lambdas only adapt
 * arguments and hand over to the C++ functions, so scripts and engine code share the same
 * arithmetic. Euler and __mul are each registered twice with different parameter types: three
 * numbers or a Vector3 of degrees, and a second quaternion or a vector to rotate.
 */
#include <cstdio>
#include <optional>
#include <string>

#include "engine/lua/Class.h"
#include "engine/lua/EngineBindings.h"
#include "engine/math/Quaternion.h"

namespace fern::lua {

void bindQuaternion(lua_State* L) {
    using Q = Quaternion;
    Class<Q>(L, "Quaternion")
        .constructor([](std::optional<float> x, std::optional<float> y, std::optional<float> z,
                        std::optional<float> w) {
            // The fallback for w is 1 while the others fall back to 0, so a call without arguments
            // yields the identity rotation. Nothing is normalised here.
            return Q(x.value_or(0.0f), y.value_or(0.0f), z.value_or(0.0f), w.value_or(1.0f));
        })
        .field("x", &Q::x)
        .field("y", &Q::y)
        .field("z", &Q::z)
        .field("w", &Q::w)
        .property("eulerAngles", &Q::eulerAngles)
        .property("normalized", &Q::normalized)
        .staticProperty("identity", [] { return Q::identity(); })
        .staticMethod("Euler", [](float x, float y, float z) { return Q::euler(x, y, z); })
        .staticMethod("Euler", [](Vector3 degrees) { return Q::euler(degrees); })
        .staticMethod("AngleAxis", [](float degrees, Vector3 axis) { return Q::angleAxis(degrees, axis); })
        .staticMethod("LookRotation",
                      [](Vector3 forward, std::optional<Vector3> up) {
                          // An omitted up means world up, the same default as in C++.
                          return Q::lookRotation(forward, up.value_or(Vector3::up()));
                      })
        .staticMethod("FromToRotation", [](Vector3 from, Vector3 to) { return Q::fromToRotation(from, to); })
        .staticMethod("Inverse", [](Q q) { return q.inverse(); })
        .staticMethod("Dot", [](Q a, Q b) { return dot(a, b); })
        .staticMethod("Angle", [](Q a, Q b) { return angle(a, b); })
        .staticMethod("Slerp", [](Q a, Q b, float t) { return slerp(a, b, t); })
        .staticMethod("SlerpUnclamped", [](Q a, Q b, float t) { return slerpUnclamped(a, b, t); })
        .staticMethod("Lerp", [](Q a, Q b, float t) { return lerp(a, b, t); })
        .staticMethod("RotateTowards", [](Q a, Q b, float d) { return rotateTowards(a, b, d); })
        .metaMethod("__mul", [](Q a, Q b) { return a * b; })
        .metaMethod("__mul", [](Q q, Vector3 v) { return q * v; })
        .metaMethod("__eq", [](Q a, Q b) { return a == b; })
        .metaMethod("__tostring", [](Q q) {
            char text[128];
            // snprintf stops at the buffer's size, so very large components give shortened text
            // that is still terminated for the string built from it.
            std::snprintf(text, sizeof text, "(%.5f, %.5f, %.5f, %.5f)", q.x, q.y, q.z, q.w);
            return std::string(text);
        });
}

}  // namespace fern::lua
