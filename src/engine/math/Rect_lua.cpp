/*
 * Exposes the engine's rectangle type to Lua scripts as "Rect". Edges and center are registered
 * with a getter and a setter, position, min, max and size with a getter alone. Writing an edge
 * runs the C++ setter, which changes the size and leaves the opposite edge in place, whereas
 * writing the field x moves the whole rectangle.
 */
#include <cstdio>
#include <optional>
#include <string>

#include "engine/lua/Class.h"
#include "engine/lua/EngineBindings.h"
#include "engine/math/Rect.h"

namespace fern::lua {

void bindRect(lua_State* L) {
    using R = Rect;
    Class<R>(L, "Rect")
        .constructor([](std::optional<float> x, std::optional<float> y, std::optional<float> w,
                        std::optional<float> h) {
            // Omitted values become 0, and a rectangle without width or height contains no point,
            // because its maximum edges are exclusive.
            return R(x.value_or(0.0f), y.value_or(0.0f), w.value_or(0.0f), h.value_or(0.0f));
        })
        .field("x", &R::x)
        .field("y", &R::y)
        .field("width", &R::width)
        .field("height", &R::height)
        .property("xMin", &R::xMin, &R::setXMin)
        .property("yMin", &R::yMin, &R::setYMin)
        .property("xMax", &R::xMax, &R::setXMax)
        .property("yMax", &R::yMax, &R::setYMax)
        .property("center", &R::center, &R::setCenter)
        .property("position", &R::position)
        .property("min", &R::min)
        .property("max", &R::max)
        .property("size", &R::size)
        .method("Contains", [](const R& r, Vector2 p) { return r.contains(p); })
        .method("Contains", [](const R& r, Vector3 p) { return r.contains(Vector2(p)); })
        .method("Overlaps", [](const R& r, const R& o) { return r.overlaps(o); })
        .staticMethod("MinMaxRect", &R::minMaxRect)
        .staticProperty("zero", [] { return R(); })
        .metaMethod(
            "__eq",
            [](R a, R b) { return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height; })
        .metaMethod("__tostring", [](R r) {
            char text[160];
            // Output beyond the buffer is cut off, which takes extremely large values at two
            // decimals.
            std::snprintf(text, sizeof text, "(x:%.2f, y:%.2f, width:%.2f, height:%.2f)", r.x, r.y, r.width,
                          r.height);
            return std::string(text);
        });
}

}  // namespace fern::lua
