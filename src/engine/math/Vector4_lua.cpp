/*
 * Registers Vector4 with a Lua state: bindVectorCommon adds the shared members, then the chain
 * adds the constructor, the component fields and the text form.
 */
#include <cstdio>
#include <optional>
#include <string>

#include "engine/lua/Class.h"
#include "engine/lua/EngineBindings.h"
#include "engine/math/Vector4.h"
#include "engine/math/VectorCommon_lua.h"

namespace fern::lua {

void bindVector4(lua_State* L) {
    using V = Vector4;
    Class<V> c(L, "Vector4");
    bindVectorCommon(c)
        .constructor([](std::optional<float> x, std::optional<float> y, std::optional<float> z,
                        std::optional<float> w) {
            // Missing trailing arguments become 0, w included: x = 1, y = 2 gives (1, 2, 0, 0).
            return V(x.value_or(0.0f), y.value_or(0.0f), z.value_or(0.0f), w.value_or(0.0f));
        })
        .field("x", &V::x)
        .field("y", &V::y)
        .field("z", &V::z)
        .field("w", &V::w)
        .metaMethod("__tostring", [](V v) {
            char text[128];
            std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f, %.2f)", v.x, v.y, v.z, v.w);
            return std::string(text);
        });
}

}  // namespace fern::lua
