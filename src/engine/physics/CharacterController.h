#pragma once

#include <cstdint>

#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"

namespace fern {

// Which sides of the capsule touched something during the last move (bits).
enum class CollisionFlags : uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };

// An upright capsule moved by code instead of by forces: move() sweeps it through the world, sliding along
// what it meets, climbing steps up to stepOffset and slopes up to slopeLimit degrees, and tells whether it
// stands on something (isGrounded). Triggers are passed through (and report it). It is a collider too: rays
// hit it and dynamic bodies bump into it.
class CharacterController : public Collider {
public:
    FERN_OBJECT(CharacterController, Collider)

    CharacterController();

    // Moves by `motion` (world units) and returns the CollisionFlags bits of the sides touched. Disabled or
    // outside a running engine the transform moves freely.
    uint8_t move(Vector3 motion);
    // move() by `speed` per second over the frame's time, plus gravity; true when grounded afterwards.
    bool simpleMove(Vector3 speed);

    bool isGrounded() const { return grounded_; }
    uint8_t collisionFlags() const { return flags_; }
    // The motion achieved by the last move, per second of the frame it happened in.
    Vector3 velocity() const { return velocity_; }

    float radius() const { return shape_.radius; }
    void setRadius(float radius);
    float height() const { return shape_.height; }
    void setHeight(float height);

    float slopeLimit = 45.0f;
    float stepOffset = 0.3f;
    float skinWidth = 0.02f;
    float minMoveDistance = 0.0f;

private:
    bool grounded_ = false;
    uint8_t flags_ = 0;
    Vector3 velocity_;
    float fallSpeed_ = 0.0f;
};

}  // namespace fern
