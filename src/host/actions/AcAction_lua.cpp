/*
 * Exposes the action classes to Lua, so that scripts can build actions, chain them in a queue and
 * read their progress. bindActionClasses registers the core first and the catalogue second, which
 * puts AcAction and AcTimeAction ahead of the classes that name them as base. Constructors go
 * through makeShared. Entries such as updateAction are bound on AcAction alone; they are virtual,
 * so a call through that binding reaches the override of the actual action.
 */
#include <memory>

#include "engine/core/SceneObject.h"
#include "engine/lua/Class.h"
#include "host/actions/AcAction.h"
#include "host/actions/AcBezierTo.h"
#include "host/actions/AcCallFuncOAction.h"
#include "host/actions/AcDelayTime.h"
#include "host/actions/AcFade.h"
#include "host/actions/AcMove.h"
#include "host/actions/AcQueue.h"
#include "host/actions/AcRotate.h"
#include "host/actions/AcScale.h"
#include "host/actions/AcScaleToOrthographicSize.h"
#include "host/actions/AcTimeAction.h"

namespace fern::host {

using namespace Game;

namespace {

// Scripts hold actions by shared ownership: the host's lists, queues and scripts keep them alive together.
template <class T, class... A>
auto makeShared() {
    // The caller spells out the argument types, since they cannot be deduced from a constructor:
    // makeShared<AcMoveTo, float, Vector3>() gives a function of a float and a Vector3, and those
    // types pick the C++ overload.
    return [](A... args) { return std::make_shared<T>(args...); };
}

void bindActionCore(lua_State* L) {
    // m_target goes out through get() as a plain pointer, so a script sees the object and not the
    // Ref around it.
    lua::Class<AcAction>(L, "AcAction")
        .constructor(makeShared<AcAction>())
        .field("actionTag", &AcAction::actionTag)
        .property("Active", &AcAction::Active, &AcAction::setActive)
        .property("m_MaxLoops", &AcAction::m_MaxLoops)
        .property("m_loops", &AcAction::m_loops)
        .property("m_target", [](const AcAction& a) { return a.m_target.get(); })
        .method("setRepeat", &AcAction::setRepeat)
        .method("runWidthTarget", &AcAction::runWidthTarget)
        .method("update", &AcAction::update)
        .method("updateAction", &AcAction::updateAction)
        .method("recover", &AcAction::recover)
        .method("finish", &AcAction::finish)
        .method("OnExit", &AcAction::OnExit)
        .staticMethod("createBSAction", &AcAction::createBSAction);

    // The timed classes further down add only constructors to this one, so progress, duration and
    // easing are bound here once for them.
    lua::Class<AcTimeAction>(L, "AcTimeAction")
        .base<AcAction>()
        .constructor(makeShared<AcTimeAction>())
        .constructor(makeShared<AcTimeAction, float>())
        .property("m_duration", &AcTimeAction::m_duration)
        .property("m_delta", &AcTimeAction::m_delta)
        .property("m_percent", &AcTimeAction::m_percent)
        .property("m_Ease", &AcTimeAction::m_Ease)
        .method("SetEase", &AcTimeAction::SetEase)
        .method("EasePercent", &AcTimeAction::EasePercent)
        .method("onRepeat", &AcTimeAction::onRepeat);

    lua::Class<AcDelayTime>(L, "AcDelayTime")
        .base<AcTimeAction>()
        .constructor(makeShared<AcDelayTime, float>());

    // Based on AcAction and not on AcTimeAction, so a queue offers scripts no duration or easing
    // and binds an onRepeat of its own.
    lua::Class<AcQueue>(L, "AcQueue")
        .base<AcAction>()
        .constructor(makeShared<AcQueue>())
        .property("ActionCount", &AcQueue::ActionCount)
        .property("m_index", &AcQueue::m_index)
        .method("addAction", &AcQueue::addAction)
        .method("onRepeat", &AcQueue::onRepeat);

    // The script form: the function is called once, with the target, when the step runs.
    lua::Class<AcCallFuncOAction>(L, "AcCallFuncOAction")
        .base<AcAction>()
        .constructor(makeShared<AcCallFuncOAction, lua::LuaFunctionRef>());
}

void bindActionCatalogue(lua_State* L) {
    // The four floats are the duration and then x, y and z, the same offset that the other form
    // takes as a Vector3.
    lua::Class<AcMoveBy>(L, "AcMoveBy")
        .base<AcTimeAction>()
        .constructor(makeShared<AcMoveBy, float, float, float, float>())
        .constructor(makeShared<AcMoveBy, float, Vector3>());
    lua::Class<AcMoveTo>(L, "AcMoveTo")
        .base<AcTimeAction>()
        .constructor(makeShared<AcMoveTo, float, float, float, float>())
        .constructor(makeShared<AcMoveTo, float, Vector3>());
    lua::Class<AcRotateBy>(L, "AcRotateBy")
        .base<AcTimeAction>()
        .constructor(makeShared<AcRotateBy, float, float, float, float>());
    lua::Class<AcRotateTo>(L, "AcRotateTo")
        .base<AcTimeAction>()
        .constructor(makeShared<AcRotateTo, float, float, float, float>());
    lua::Class<AcScaleBy>(L, "AcScaleBy")
        .base<AcTimeAction>()
        .constructor(makeShared<AcScaleBy, float, float, float, float>());
    lua::Class<AcScaleTo>(L, "AcScaleTo")
        .base<AcTimeAction>()
        .constructor(makeShared<AcScaleTo, float, float, float, float>());
    lua::Class<AcFadeTo>(L, "AcFadeTo")
        .base<AcTimeAction>()
        .constructor(makeShared<AcFadeTo, float, float>());
    lua::Class<AcColorTo>(L, "AcColorTo")
        .base<AcTimeAction>()
        .constructor(makeShared<AcColorTo, float, Color>());
    // The end position comes before the control points: one Vector3 after it makes a quadratic
    // curve, two make a cubic one.
    lua::Class<AcBezierTo>(L, "AcBezierTo")
        .base<AcTimeAction>()
        .constructor(makeShared<AcBezierTo, float, Vector3, Vector3>())
        .constructor(makeShared<AcBezierTo, float, Vector3, Vector3, Vector3>());
    lua::Class<AcScaleToOrthographicSize>(L, "AcScaleToOrthographicSize")
        .base<AcTimeAction>()
        .constructor(makeShared<AcScaleToOrthographicSize, float, float>());
}

}  // namespace

void bindActionClasses(lua_State* L) {
    bindActionCore(L);
    bindActionCatalogue(L);
}

}  // namespace fern::host
