#pragma once

#include "engine/lua/Class.h"

namespace fern::lua {

// The members every vector type shows scripts the same way: length, normalizing, the zero and one values,
// distance, dot, component-wise scale, lerp, and the arithmetic metamethods.
template <class V>
Class<V>& bindVectorCommon(Class<V>& c) {
    return c.property("magnitude", &V::magnitude)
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
        .metaMethod("__eq", [](V a, V b) { return a == b; });
}

}  // namespace fern::lua
