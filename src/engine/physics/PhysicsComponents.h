#pragma once

namespace fern {

// Declares the colliders, Rigidbody and CharacterController with their scene fields.
void registerPhysicsComponents();

}  // namespace fern
