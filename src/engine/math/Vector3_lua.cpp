/*
 * Registers Vector3 with a Lua state. The members shared with other vector types come from
 * bindVectorCommon, which returns the same Class so that the Vector3-only ones can be chained on.
 * Set and the instance Normalize write through a reference and change the script's vector in
 * place, while the static functions take copies and return new values.
 */
#include <cstdio>
#include <optional>
#include <string>

#include "engine/lua/Class.h"
#include "engine/lua/EngineBindings.h"
#include "engine/math/Vector3.h"
#include "engine/math/VectorCommon_lua.h"

namespace fern::lua {

void bindVector3(lua_State* L) {
    using V = Vector3;
    Class<V> c(L, "Vector3");
    bindVectorCommon(c)
        .constructor([](std::optional<float> x, std::optional<float> y, std::optional<float> z) {
            // Each argument left empty counts as 0, so passing only x = 2 gives (2, 0, 0).
            return V(x.value_or(0.0f), y.value_or(0.0f), z.value_or(0.0f));
        })
        .field("x", &V::x)
        .field("y", &V::y)
        .field("z", &V::z)
        .method("Set", [](V& v, float x, float y, float z) { v = V(x, y, z); })
        .method("Normalize", [](V& v) { v = v.normalized(); })
        .method("Clone", [](const V& v) { return v; })
        .staticProperty("up", [] { return V::up(); })
        .staticProperty("down", [] { return V::down(); })
        .staticProperty("left", [] { return V::left(); })
        .staticProperty("right", [] { return V::right(); })
        .staticProperty("forward", [] { return V::forward(); })
        .staticProperty("back", [] { return V::back(); })
        .staticMethod("Cross", [](V a, V b) { return cross(a, b); })
        .staticMethod("LerpUnclamped", [](V a, V b, float t) { return lerpUnclamped(a, b, t); })
        .staticMethod("Angle", [](V a, V b) { return angle(a, b); })
        .staticMethod("SignedAngle", [](V a, V b, V axis) { return signedAngle(a, b, axis); })
        .staticMethod("MoveTowards", [](V a, V b, float d) { return moveTowards(a, b, d); })
        .staticMethod("ClampMagnitude", [](V v, float m) { return clampMagnitude(v, m); })
        .staticMethod("Project", [](V v, V n) { return project(v, n); })
        .staticMethod("ProjectOnPlane", [](V v, V n) { return projectOnPlane(v, n); })
        .staticMethod("Reflect", [](V d, V n) { return reflect(d, n); })
        .staticMethod("Min", [](V a, V b) { return min(a, b); })
        .staticMethod("Max", [](V a, V b) { return max(a, b); })
        .staticMethod("Normalize", [](V v) { return v.normalized(); })
        .metaMethod("__tostring", [](V v) {
            // Components near the float limit print about 39 digits each and don't fit in 96
            // bytes. snprintf then cuts the text at 95 characters and still terminates it, so the
            // string below is built from valid text.
            char text[96];
            std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
            return std::string(text);
        });
}

}  // namespace fern::lua
