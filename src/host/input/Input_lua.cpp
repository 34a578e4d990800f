/*
 * Gives game scripts the touch and line drawing components as Lua classes. registerInputBindings
 * is the entry point: it registers the component types, then binds the touch classes and the line
 * classes. Most methods are bound directly, and lambdas step in where a call needs a null check, a
 * particular overload or an object unwrapped from its holder. The bindings hold no state of their
 * own; the functions only add to the Lua state they are given.
 */
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputBindings.h"
#include "engine/lua/Class.h"
#include "engine/render/LineRenderer.h"
#include "host/HostBindings.h"
#include "host/input/DrawBesizerLine.h"
#include "host/input/DrawLineBehaviour.h"
#include "host/input/InputComponents.h"
#include "host/input/Line.h"
#include "host/input/LineRenderBehaviour.h"
#include "host/input/TouchGesture.h"
#include "host/input/TouchHandler.h"

namespace fern::host {

// The pointer handlers are bound next to the registration methods, so a script can call
// OnPointerDown or OnDrag itself as well as register handles. RT is a property without a setter.
void bindTouchHandler(lua_State* L) {
    using T = TouchHandler;
    lua::Class<T>(L, "TouchHandler")
        .base<Component>()
        .method("RegistHandle", &T::RegistHandle)
        .method("UnRegistHandle", &T::UnRegistHandle)
        .method("AddMask", &T::AddMask)
        .method("CleanMask", &T::CleanMask)
        .method("SetUIPoint", &T::SetUIPoint)
        .method("CheckMoveDis", &T::CheckMoveDis)
        .method("SetMinDistance", &T::SetMinDistance)
        .method("UIPoint", &T::UIPoint)
        .property("RT", &T::RT)
        .method("OnPointerEnter", &T::OnPointerEnter)
        .method("OnPointerExit", &T::OnPointerExit)
        .method("OnPointerDown", &T::OnPointerDown)
        .method("OnPointerUp", &T::OnPointerUp)
        .method("OnDrag", &T::OnDrag)
        .method("OnBeginDrag", &T::OnBeginDrag)
        .method("OnEndDrag", &T::OnEndDrag)
        .method("OnPointerClick", &T::OnPointerClick)
        .method("OnCancel", &T::OnCancel);
    using G = TouchGesture;
    // AddTemplate goes through a lambda so that a nil asset gives false instead of being
    // dereferenced. It takes assets only; the form that accepts a template object is bound by
    // bindGestureTools as AddGestureTemplate. maxMatchDistance can be written here, unlike on the
    // recognizer.
    lua::Class<G>(L, "TouchGesture")
        .base<Component>()
        .method("AddTemplate", [](G& g, Asset* asset) { return asset && g.AddTemplate(*asset); })
        .method("RegistHandle", &G::RegistHandle)
        .method("UnRegistHandle", &G::UnRegistHandle)
        .property("TemplateCount", &G::TemplateCount)
        .property("maxMatchDistance", &G::MaxMatchDistance, &G::SetMaxMatchDistance);
}

// LineRenderBehaviour is bound before LineRenderBean, which names it as its base.
void bindLineDrawing(lua_State* L) {
    using D = DrawLineBehaviour;
    lua::Class<D>(L, "DrawLineBehaviour")
        .base<Component>()
        .method("DrawLine", &D::DrawLine)
        .method("DrawAngleLine", &D::DrawAngleLine)
        .method("DrawCircle", &D::DrawCircle)
        .method("DrawViewCircle", &D::DrawViewCircle)
        .method("DrawTLine", &D::DrawTLine)
        .method("DrawTCLine", &D::DrawTCLine)
        .method("DrawTCircle", &D::DrawTCircle)
        .method("SetLineSize", &D::SetLineSize)
        .method("RemoveLine", &D::RemoveLine)
        .method("GetLineRenderPrefab", &D::GetLineRenderPrefab);
    using B = LineRenderBehaviour;
    // The lambda unwraps the member with get(), so a script receives the object itself and not its
    // holder. The property has no setter.
    lua::Class<B>(L, "LineRenderBehaviour")
        .base<Component>()
        .method("SetPointsCount", &B::SetPointsCount)
        .method("SetPosition", &B::SetPosition)
        .method("SetSize", &B::SetSize)
        .property("Line", [](const B& b) { return b.Line.get(); });
    using N = LineRenderBean;
    // SetStart and SetEnd are wrapped to fix the form that takes three numbers. SetSize is bound
    // again although the base has one, so that a call on a bean goes to the SetSize that C++ finds
    // from LineRenderBean.
    lua::Class<N>(L, "LineRenderBean")
        .base<LineRenderBehaviour>()
        .method("SetStart", [](N& n, float x, float y, float z) { n.SetStart(x, y, z); })
        .method("SetEnd", [](N& n, float x, float y, float z) { n.SetEnd(x, y, z); })
        .method("SetProcess", &N::SetProcess)
        .method("SetSize", &N::SetSize)
        .property("EndEffect", [](const N& n) { return n.EndEffect.get(); });
    using C = DrawBesizerLine;
    // PathControlPointGenerator and Interp are static and use no object; their lambdas accept one
    // and ignore it, so scripts call them on a component like the other methods. Of the three
    // scene fields, basePoint is not exposed to scripts.
    lua::Class<C>(L, "DrawBesizerLine")
        .base<Component>()
        .method("GetLSPoint", [](C& c) { return c.GetLSPoint(); })
        .method("GetTrackPoint", &C::GetTrackPoint)
        .method("PathControlPointGenerator",
                [](const C&, const std::vector<Vector3>& path) { return C::PathControlPointGenerator(path); })
        .method("Interp",
                [](const C&, const std::vector<Vector3>& pos, float t) { return C::Interp(pos, t); })
        .field("baseCount", &C::baseCount)
        .field("Diatance", &C::Diatance);
    // Line adds nothing callable of its own; scripts get only what Component offers.
    lua::Class<Line>(L, "Line").base<Component>();
}

// Touch handling and line drawing. The gesture classes are not here: game scripts do not reach them (tools
// get them through bindGestureTools).
void registerInputBindings(lua_State* L) {
    // Registered first, so the component names are already known when scripts get the classes.
    // Repeated calls are allowed, so a second Lua state can be set up the same way.
    registerInputComponents();
    bindTouchHandler(L);
    bindLineDrawing(L);
}

}  // namespace fern::host
