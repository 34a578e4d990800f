/*
 * Exposes particle systems, trails, skinned meshes and skeleton data to Lua scripts. Each class is
 * described by a chain of calls that ties a script name to a member function, a field or a small
 * lambda. Lambdas stand in where a script may leave out arguments, since a member pointer carries
 * no default values. Properties given only a getter have no setter for scripts to reach.
 */
#include <optional>
#include <string_view>

#include "engine/lua/Class.h"
#include "engine/lua/EngineBindings.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderBindings.h"
#include "engine/render/SkeletonAnimation.h"
#include "engine/render/SkeletonData.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TrailRenderer.h"

namespace fern::lua {
namespace {

// How Stop treats the live particles, numbered as scripts know them.
enum class StopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };

}  // namespace

// Takes the Lua state that receives the classes. The names in quotes are what scripts use, so
// renaming one breaks the scripts that mention it.
void bindAnimatedRenderers(lua_State* L) {
    // Named values for the second argument of Stop; the numbers come from StopBehavior above.
    Enum(L, "ParticleSystemStopBehavior")
        .value("StopEmittingAndClear", StopBehavior::StopEmittingAndClear)
        .value("StopEmitting", StopBehavior::StopEmitting);
    using P = ParticleSystem;
    // Play, Stop, Pause, Clear and Simulate include the children unless the script passes false.
    Class<P>(L, "ParticleSystem")
        .base<Component>()
        .method("Play", [](P& p, std::optional<bool> withChildren) { p.play(withChildren.value_or(true)); })
        .method("Stop",
                [](P& p, std::optional<bool> withChildren, std::optional<StopBehavior> behavior) {
                    // The engine takes a flag for clearing, not the enum. Left out, the behaviour
                    // is StopEmitting, so p:Stop() passes true and false: children included, live
                    // particles not cleared.
                    p.stop(withChildren.value_or(true), behavior.value_or(StopBehavior::StopEmitting) ==
                                                            StopBehavior::StopEmittingAndClear);
                })
        .method("Pause", [](P& p, std::optional<bool> withChildren) { p.pause(withChildren.value_or(true)); })
        .method("Clear", [](P& p, std::optional<bool> withChildren) { p.clear(withChildren.value_or(true)); })
        .method("Simulate",
                [](P& p, float t, std::optional<bool> withChildren, std::optional<bool> restart) {
                    // Simulate(2) restarts before advancing by 2; a script that steps a system bit
                    // by bit has to pass false as the third argument.
                    p.simulate(t, withChildren.value_or(true), restart.value_or(true));
                })
        .method("IsAlive", &P::isAlive)
        .property("isPlaying", &P::isPlaying)
        .property("isPaused", &P::isPaused)
        .property("isStopped", &P::isStopped)
        .property("isEmitting", &P::isEmitting)
        .property("particleCount", &P::particleCount)
        .property("time", &P::time)
        .property("playbackSpeed", &P::playbackSpeed, &P::setPlaybackSpeed)
        .property("enableEmission", &P::emissionEnabled, &P::setEmissionEnabled)
        .property("emissionRate", &P::rateOverTime, &P::setRateOverTime)
        .property("duration", &P::duration, &P::setDuration)
        .property("loop", &P::loop, &P::setLoop)
        .property("playOnAwake", &P::playOnAwake, &P::setPlayOnAwake)
        .property("startLifetime", &P::startLifetime, &P::setStartLifetime)
        .property("startSpeed", &P::startSpeed, &P::setStartSpeed)
        .property("startSize", &P::startSize, &P::setStartSize)
        .property("maxParticles", &P::maxParticles, &P::setMaxParticles);
    using T = TrailRenderer;
    // The trail's points can be counted and read but not set one by one; Clear is the only call
    // here that acts on them directly.
    Class<T>(L, "TrailRenderer")
        .base<Renderer>()
        .property("time", &T::time, &T::setTime)
        .property("minVertexDistance", &T::minVertexDistance, &T::setMinVertexDistance)
        .property("emitting", &T::emitting, &T::setEmitting)
        .property("positionCount", &T::positionCount)
        .method("GetPosition", &T::getPosition)
        .method("Clear", &T::clear);
    // The root bone goes through its accessors, while updateWhenOffscreen is a plain member that
    // scripts read and write directly.
    Class<SkinnedMeshRenderer>(L, "SkinnedMeshRenderer")
        .base<Renderer>()
        .property("rootBone", &SkinnedMeshRenderer::rootBone, &SkinnedMeshRenderer::setRootBone)
        .field("updateWhenOffscreen", &SkinnedMeshRenderer::updateWhenOffscreen);
    // Skeletons are driven from scripts through the host's wrappers; what is bound here lets a script pick
    // the data (Resources.Load gives it) and read what it holds.
    using D = SkeletonData;
    // Everything here only reads, so scripts cannot alter the data through this class. The lambda
    // fixes the argument of duration() as a name.
    Class<D>(L, "SkeletonData")
        .property("animationCount", &D::animationCount)
        .method("GetAnimationName", &D::animationName)
        .method("GetDuration", [](const D& d, std::string_view name) { return d.duration(name); });
    using S = SkeletonAnimation;
    // The lambdas settle the exact types of the getter and setter, passing the data as a plain
    // pointer.
    Class<S>(L, "SkeletonAnimation")
        .base<Component>()
        .property(
            "skeletonData", [](const S& s) { return s.skeletonData(); },
            [](S& s, SkeletonData* data) { s.setSkeletonData(data); })
        .property("timeScale", &S::timeScale, &S::setTimeScale);
}

}  // namespace fern::lua
