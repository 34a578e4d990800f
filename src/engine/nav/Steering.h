#pragma once

#include "engine/math/Vector2.h"

namespace fern::steering {

// The acceleration (in the movement plane) that takes `currentVelocity` toward `desiredVelocity` on the way
// to a point `deltaPosition` away: at most `forwardsAcceleration` overall, and turning the velocity's
// direction no faster than `rotationSpeed` degrees per second allows at `maxSpeed`.
Vector2 accelerationToReachPoint(Vector2 deltaPosition, Vector2 desiredVelocity, Vector2 currentVelocity,
                                 float forwardsAcceleration, float rotationSpeed, float maxSpeed,
                                 Vector2 forwardsVector);

// The velocity limited to maxSpeed x slowdownFactor; with slowWhenNotFacingTarget, further limited while the
// unit faces away from its way (down to a fifth of the limit when facing straight back).
Vector2 clampVelocity(Vector2 velocity, float maxSpeed, float slowdownFactor, bool slowWhenNotFacingTarget,
                      Vector2 forward);

}  // namespace fern::steering
