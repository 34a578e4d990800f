#pragma once

namespace fern {

// Registers Camera, Light, MeshRenderer, SpriteRenderer and LineRenderer, and the animated render components
// (AnimationComponents.h), with their scene fields. Render systems call it when they start, so scenes and
// scripts can add these components by name.
void registerRenderComponents();

}  // namespace fern
