/*
 * Describes the animated render components to the component registry, so that they can be created
 * by type name and have their fields filled in by name. Each field is tied to a getter and setter
 * pair, or to the member itself where no setter has to run. Assets pass through as Ref handles and
 * are unwrapped for setters that take pointers.
 */
#include "engine/render/AnimationComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkeletonAnimation.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"

namespace fern {

void registerAnimationComponents() {
    using P = ParticleSystem;
    // Values go through the setters, so whatever those enforce holds for scene data too. The names
    // differ in places from the Lua ones: emission and rateOverTime here are enableEmission and
    // emissionRate in scripts.
    ComponentRegistry::add<P>("ParticleSystem")
        .property("duration", &P::duration, &P::setDuration)
        .property("loop", &P::loop, &P::setLoop)
        .property("playOnAwake", &P::playOnAwake, &P::setPlayOnAwake)
        .property("startLifetime", &P::startLifetime, &P::setStartLifetime)
        .property("startSpeed", &P::startSpeed, &P::setStartSpeed)
        .property("startSize", &P::startSize, &P::setStartSize)
        .property("maxParticles", &P::maxParticles, &P::setMaxParticles)
        .property("playbackSpeed", &P::playbackSpeed, &P::setPlaybackSpeed)
        .property("emission", &P::emissionEnabled, &P::setEmissionEnabled)
        .property("rateOverTime", &P::rateOverTime, &P::setRateOverTime)
        .property(
            "texture", [](const P& p) { return Ref<Texture>(p.texture()); },
            [](P& p, Ref<Texture> texture) { p.setTexture(texture.get()); })
        .field("startColor", &P::startColor);
    // Widths and colours are set here only; the Lua class for trails does not offer them.
    ComponentRegistry::add<TrailRenderer>("TrailRenderer")
        .property("time", &TrailRenderer::time, &TrailRenderer::setTime)
        .property("minVertexDistance", &TrailRenderer::minVertexDistance, &TrailRenderer::setMinVertexDistance)
        .property("emitting", &TrailRenderer::emitting, &TrailRenderer::setEmitting)
        .property("startWidth", &TrailRenderer::startWidth, &TrailRenderer::setStartWidth)
        .property("endWidth", &TrailRenderer::endWidth, &TrailRenderer::setEndWidth)
        .field("startColor", &TrailRenderer::startColor)
        .field("endColor", &TrailRenderer::endColor);
    // The root bone is bound to the stored member itself, so loading it does not run
    // setRootBone().
    ComponentRegistry::add<SkinnedMeshRenderer>("SkinnedMeshRenderer")
        .field("rootBone", &SkinnedMeshRenderer::rootBone_)
        .field("updateWhenOffscreen", &SkinnedMeshRenderer::updateWhenOffscreen);
    using S = SkeletonAnimation;
    // The animation name and loop flag are kept in the player as starting values. Setting them
    // here only stores them and starts no playback, so the order in which these two arrive does
    // not matter.
    ComponentRegistry::add<S>("SkeletonAnimation")
        .property(
            "skeletonData", [](const S& s) { return Ref<SkeletonData>(s.skeletonData()); },
            [](S& s, Ref<SkeletonData> data) { s.setSkeletonData(data.get()); })
        .property(
            "animationName", [](const S& s) { return s.player().startingAnimation; },
            [](S& s, std::string name) { s.player().startingAnimation = std::move(name); })
        .property(
            "loop", [](const S& s) { return s.player().startingLoop; },
            [](S& s, bool loop) { s.player().startingLoop = loop; })
        .property("timeScale", &S::timeScale, &S::setTimeScale);
}

}  // namespace fern
