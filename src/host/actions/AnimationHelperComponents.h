#pragma once

namespace fern::host {

// Makes the animation helpers (CxSpine, AniEventListener, MatrialDoTween, ParticleGroup,
// CxRandomTimeParticle, FrameSheet, AutoDestory, CreateStars, CxTrailCleaner, TrailEffectClean) known to
// scenes, templates and AddComponent by name, with their scene fields. Safe to call more than once.
void registerAnimationHelperComponents();

}  // namespace fern::host
