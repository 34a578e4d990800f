/*
 * Makes Color usable from Lua scripts. bindColor registers everything in one chain on the given
 * state, and the entries forward to the C++ fields, functions and operators, so scripts get the
 * same arithmetic as engine code.
 */
#include <cstdio>
#include <optional>
#include <string>

#include "engine/lua/Class.h"
#include "engine/lua/EngineBindings.h"
#include "engine/math/Color.h"

namespace fern::lua {

void bindColor(lua_State* L) {
    using C = Color;
    // The lambdas name the exact operand types, which selects one overload of lerp or of an
    // operator. __mul is registered three times, for colour by colour, colour by number and number
    // by colour.
    Class<C>(L, "Color")
        .constructor([](std::optional<float> r, std::optional<float> g, std::optional<float> b,
                        std::optional<float> a) {
            // Absent arguments fall back to the C++ defaults, so a red value alone gives (r, 0, 0,
            // 1).
            return C(r.value_or(0.0f), g.value_or(0.0f), b.value_or(0.0f), a.value_or(1.0f));
        })
        .field("r", &C::r)
        .field("g", &C::g)
        .field("b", &C::b)
        .field("a", &C::a)
        .property("grayscale", &C::grayscale)
        .staticProperty("white", [] { return C::white(); })
        .staticProperty("black", [] { return C::black(); })
        .staticProperty("red", [] { return C::red(); })
        .staticProperty("green", [] { return C::green(); })
        .staticProperty("blue", [] { return C::blue(); })
        .staticProperty("clear", [] { return C::clear(); })
        .staticProperty("gray", [] { return C::gray(); })
        .staticProperty("grey", [] { return C::grey(); })
        .staticProperty("yellow", [] { return C::yellow(); })
        .staticProperty("cyan", [] { return C::cyan(); })
        .staticProperty("magenta", [] { return C::magenta(); })
        .staticMethod("Lerp", [](C a, C b, float t) { return lerp(a, b, t); })
        .staticMethod("LerpUnclamped", [](C a, C b, float t) { return lerpUnclamped(a, b, t); })
        .metaMethod("__add", [](C a, C b) { return a + b; })
        .metaMethod("__sub", [](C a, C b) { return a - b; })
        .metaMethod("__mul", [](C a, C b) { return a * b; })
        .metaMethod("__mul", [](C a, float s) { return a * s; })
        .metaMethod("__mul", [](float s, C a) { return a * s; })
        .metaMethod("__div", [](C a, float s) { return a / s; })
        .metaMethod("__eq", [](C a, C b) { return a == b; })
        .metaMethod("__tostring", [](C c) {
            // snprintf cuts the text at 127 characters, so very large channel values shorten it
            // instead of overrunning the buffer.
            char text[128];
            std::snprintf(text, sizeof text, "RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
            return std::string(text);
        });
}

}  // namespace fern::lua
