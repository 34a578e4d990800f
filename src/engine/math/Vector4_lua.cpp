#include <cstdio>
#include <optional>
#include <string>

#include "engine/lua/Class.h"
#include "engine/lua/EngineBindings.h"
#include "engine/math/Vector4.h"

namespace fern::lua {

void bindVector4(lua_State* L) {
    using V = Vector4;
    Class<V>(L, "Vector4")
        .constructor([](std::optional<float> x, std::optional<float> y, std::optional<float> z,
                        std::optional<float> w) {
            return V(x.value_or(0.0f), y.value_or(0.0f), z.value_or(0.0f), w.value_or(0.0f));
        })
        .field("x", &V::x)
        .field("y", &V::y)
        .field("z", &V::z)
        .field("w", &V::w)
        .property("magnitude", &V::magnitude)
        .property("sqrMagnitude", &V::sqrMagnitude)
        .property("normalized", &V::normalized)
        .staticProperty("zero", [] { return V::zero(); })
        .staticProperty("one", [] { return V::one(); })
        .staticMethod("Distance", [](V a, V b) { return distance(a, b); })
        .staticMethod("Dot", [](V a, V b) { return dot(a, b); })
        .staticMethod("Scale", [](V a, V b) { return scale(a, b); })
        .staticMethod("Lerp", [](V a, V b, float t) { return lerp(a, b, t); })
        .metaMethod("__add", [](V a, V b) { return a + b; })
        .metaMethod("__sub", [](V a, V b) { return a - b; })
        .metaMethod("__mul", [](V a, float s) { return a * s; })
        .metaMethod("__mul", [](float s, V a) { return a * s; })
        .metaMethod("__div", [](V a, float s) { return a / s; })
        .metaMethod("__unm", [](V a) { return -a; })
        .metaMethod("__eq", [](V a, V b) { return a == b; })
        .metaMethod("__tostring", [](V v) {
            char text[128];
            std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f, %.2f)", v.x, v.y, v.z, v.w);
            return std::string(text);
        });
}

}  // namespace fern::lua
