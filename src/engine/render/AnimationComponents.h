#pragma once

namespace fern {

// Registers the animated render components (ParticleSystem, TrailRenderer, SkinnedMeshRenderer and
// SkeletonAnimation) with their scene fields. registerRenderComponents() calls it.
void registerAnimationComponents();

}  // namespace fern
