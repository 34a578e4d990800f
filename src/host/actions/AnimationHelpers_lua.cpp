/*
 * Makes the animation helper components usable from Lua. bindAnimationHelpers first fills the
 * component registry, then binds the classes in two groups: the skeleton and event helpers, and
 * the effect helpers. Each class is bound with Component as its base. The strings are the names
 * scripts use, so changing one breaks the scripts that rely on it.
 */
#include <optional>

#include "engine/lua/Class.h"
#include "engine/render/ParticleSystem.h"
#include "host/actions/AniEventListener.h"
#include "host/actions/AnimationHelperBindings.h"
#include "host/actions/AnimationHelperComponents.h"
#include "host/actions/AutoDestory.h"
#include "host/actions/CreateStars.h"
#include "host/actions/CxRandomTimeParticle.h"
#include "host/actions/CxSpine.h"
#include "host/actions/FrameSheet.h"
#include "host/actions/MatrialDoTween.h"
#include "host/actions/ParticleGroup.h"
#include "host/actions/TrailCleaners.h"

namespace fern::host {

namespace {

void bindSkeletonHelpers(lua_State* L) {
    using S = CxSpine;
    // The three OnSpine methods are bound as well, so a script can call one and reach the
    // registered handler just as a skeleton event would.
    lua::Class<S>(L, "CxSpine")
        .base<Component>()
        .method("RegistLuaHandle", &S::RegistLuaHandle)
        .method("UnRegistLuaHandle", &S::UnRegistLuaHandle)
        .method("Play", &S::Play)
        .method("Add", &S::Add)
        .method("Length", &S::Length)
        .property("TimeScale", &S::TimeScale, &S::setTimeScale)
        .property("AnimationCount", &S::AnimationCount)
        .method("AnimationName", &S::AnimationName)
        .method("OnSpineStart", &S::OnSpineStart)
        .method("OnSpineEnd", &S::OnSpineEnd)
        .method("OnSpineComplete", &S::OnSpineComplete);

    using A = AniEventListener;
    // A script that calls OnAniEvent goes past the catch in receiveMessage, so an exception from
    // the handler leaves this call instead of being swallowed.
    lua::Class<A>(L, "AniEventListener")
        .base<Component>()
        .method("OnAniEvent", &A::OnAniEvent)
        .method("RegistHandle", &A::RegistHandle)
        .method("RegistOnceHandle", &A::RegistOnceHandle)
        .method("UnregistHandle", &A::UnregistHandle);
}

void bindEffectHelpers(lua_State* L) {
    using M = MatrialDoTween;
    // The four values have a getter and no setter: scripts read them here and change the tween
    // through its methods.
    lua::Class<M>(L, "MatrialDoTween")
        .base<Component>()
        .method("SetProperty", &M::SetProperty)
        .method("InitTween", &M::InitTween)
        .method("AddFloatTween", &M::AddFloatTween)
        .method("AddColorTween", &M::AddColorTween)
        .method("StartTween", &M::StartTween)
        .method("ReCover", &M::ReCover)
        .property("m_time", [](const M& m) { return m.m_time; })
        .property("m_delay", [](const M& m) { return m.m_delay; })
        .property("m_loop", [](const M& m) { return m.m_loop; })
        .property("m_work", [](const M& m) { return m.m_work; });

    using P = ParticleGroup;
    // Writing PlaySpeed goes through setPlaySpeed, while stoped and speed are bound with getters
    // alone.
    lua::Class<P>(L, "ParticleGroup")
        .base<Component>()
        .method("Stop", &P::Stop)
        .method("RePlay", &P::RePlay)
        .property("PlaySpeed", &P::PlaySpeed, &P::setPlaySpeed)
        .property("stoped", [](const P& p) { return p.stoped; })
        .property("speed", [](const P& p) { return p.speed; });

    using D = AutoDestory;
    // AutoDestory::update compares mTime with the age on every tick, so a life time changed after
    // the object was made still counts.
    lua::Class<D>(L, "AutoDestory").base<Component>().field("mTime", &D::mTime);

    // Not called by scripts; bound so that GetComponent answers them by their own type.
    lua::Class<CxRandomTimeParticle>(L, "CxRandomTimeParticle").base<Component>();
    lua::Class<FrameSheet>(L, "FrameSheet").base<Component>();
    lua::Class<CreateStars>(L, "CreateStars").base<Component>();
    lua::Class<CxTrailCleaner>(L, "CxTrailCleaner").base<Component>();
    lua::Class<TrailEffectClean>(L, "TrailEffectClean").base<Component>();
}

}  // namespace

void bindAnimationHelpers(lua_State* L) {
    // Takes no Lua state, because the component registry is not tied to one; binding a further
    // state simply runs it again.
    registerAnimationHelperComponents();
    bindSkeletonHelpers(L);
    bindEffectHelpers(L);
}

}  // namespace fern::host
