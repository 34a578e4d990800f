/*
 * Exposes the two-component vector to Lua scripts as "Vector2". Bindings come from two places:
 * bindVectorCommon is applied to the class first, and the chain that follows adds what is specific
 * to two dimensions, including conversions to and from Vector3.
 */
#include <cstdio>
#include <optional>
#include <string>

#include "engine/lua/Class.h"
#include "engine/lua/EngineBindings.h"
#include "engine/math/Vector2.h"
#include "engine/math/VectorCommon_lua.h"

namespace fern::lua {

void bindVector2(lua_State* L) {
    using V = Vector2;
    Class<V> c(L, "Vector2");
    bindVectorCommon(c)
        .constructor([](std::optional<float> x, std::optional<float> y) {
            // Each omitted component becomes 0, so Vector2(3) is (3, 0).
            return V(x.value_or(0.0f), y.value_or(0.0f));
        })
        .field("x", &V::x)
        .field("y", &V::y)
        .method("Set", [](V& v, float x, float y) { v = V(x, y); })
        .method("Normalize", [](V& v) { v = v.normalized(); })
        .method("Clone", [](const V& v) { return v; })
        .staticProperty("up", [] { return V::up(); })
        .staticProperty("down", [] { return V::down(); })
        .staticProperty("left", [] { return V::left(); })
        .staticProperty("right", [] { return V::right(); })
        .staticMethod("LerpUnclamped", [](V a, V b, float t) { return lerpUnclamped(a, b, t); })
        .staticMethod("Min", [](V a, V b) { return min(a, b); })
        .staticMethod("Max", [](V a, V b) { return max(a, b); })
        .staticMethod("FromVector3", [](Vector3 v) { return V(v); })
        .method("ToVector3", [](const V& v) { return Vector3(v); })
        .metaMethod("__tostring", [](V v) {
            char text[64];
            // The text is rounded to two decimals, so unequal vectors can print alike, and it is
            // cut at the buffer's size.
            std::snprintf(text, sizeof text, "(%.2f, %.2f)", v.x, v.y);
            return std::string(text);
        });
}

}  // namespace fern::lua
