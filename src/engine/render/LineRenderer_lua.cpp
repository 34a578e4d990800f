/*
 * Exposes the line renderer and its topology enum to Lua. Most entries point straight at the C++
 * members, so scripts get the same range checks, warnings and deferred rebuild as C++ callers;
 * small lambdas cover the calls that need adapting.
 */
#include <vector>

#include "engine/lua/Class.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderBindings.h"

namespace fern::lua {

void bindLineRenderer(lua_State* L) {
    Enum(L, "LineTopology")
        .value("Continuous", LineTopology::Continuous)
        .value("Segments", LineTopology::Segments)
        .value("Points", LineTopology::Points);
    using R = LineRenderer;
    // positionCount and SetVertexCount share one setter. SetPositions needs a lambda because the
    // C++ method is overloaded and its address alone would be ambiguous. GetPositions returns the
    // vector by value, so changing the result does not move the line.
    Class<R>(L, "LineRenderer")
        .base<Renderer>()
        .property("positionCount", &R::positionCount, &R::setPositionCount)
        .method("SetVertexCount", &R::setPositionCount)
        .method("SetPosition", &R::setPosition)
        .method("GetPosition", &R::getPosition)
        .method("SetPositions",
                [](R& r, const std::vector<Vector3>& points) { return r.setPositions(points); })
        .method("GetPositions", [](const R& r) { return r.positions(); })
        .property("loop", &R::loop, &R::setLoop)
        .property("useWorldSpace", &R::useWorldSpace, &R::setUseWorldSpace)
        .property("startWidth", &R::startWidth, &R::setStartWidth)
        .property("endWidth", &R::endWidth, &R::setEndWidth)
        .method("SetWidth", &R::setWidth)
        .property("startColor", &R::startColor, &R::setStartColor)
        .property("endColor", &R::endColor, &R::setEndColor)
        .method("SetColors",
                [](R& r, Color start, Color end) {
                    // Two setters, yet one rebuild at most: each just raises the dirty flag.
                    r.setStartColor(start);
                    r.setEndColor(end);
                })
        .property("topology", &R::topology, &R::setTopology)
        .property("faceNormal", &R::faceNormal, &R::setFaceNormal);
}

}  // namespace fern::lua
