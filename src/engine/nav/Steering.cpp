#include "engine/nav/Steering.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace fern::steering {

namespace {

Vector2 clampLength(Vector2 v, float max) {
    float m = v.magnitude();
    return m > max && m > 0.0f ? v * (max / m) : v;
}

}  // namespace

Vector2 accelerationToReachPoint(Vector2 deltaPosition, Vector2 desiredVelocity, Vector2 currentVelocity,
                                 float forwardsAcceleration, float rotationSpeed, float maxSpeed,
                                 Vector2 forwardsVector) {
    (void)forwardsVector;
    if (forwardsAcceleration <= 0.0f) return {};
    float distance = deltaPosition.magnitude();
    // Close the gap to the desired velocity within a tenth of a second when the acceleration allows.
    constexpr float kResponse = 10.0f;
    Vector2 wanted = (desiredVelocity - currentVelocity) * kResponse;
    // The sideways part turns the velocity: at maxSpeed, rotationSpeed degrees per second need
    // maxSpeed x rotationSpeed (radians) of sideways acceleration.
    float speed = currentVelocity.magnitude();
    if (speed > 0.0001f && rotationSpeed > 0.0f) {
        Vector2 along = currentVelocity / speed;
        Vector2 side{-along.y, along.x};
        float forward = dot(wanted, along);
        float sideways = dot(wanted, side);
        float maxSideways = std::max(speed, maxSpeed * 0.25f) * rotationSpeed * Mathf::kDeg2Rad * 2.0f;
        sideways = std::clamp(sideways, -maxSideways, maxSideways);
        wanted = along * forward + side * sideways;
    }
    // Near the point, do not build up more speed than stops in time.
    if (distance < 0.0001f) return clampLength(-currentVelocity * kResponse, forwardsAcceleration);
    return clampLength(wanted, forwardsAcceleration);
}

Vector2 clampVelocity(Vector2 velocity, float maxSpeed, float slowdownFactor, bool slowWhenNotFacingTarget,
                      Vector2 forward) {
    float limit = std::max(0.0f, maxSpeed * slowdownFactor);
    if (slowWhenNotFacingTarget && forward.sqrMagnitude() > 0.000001f && velocity.sqrMagnitude() > 0.0f) {
        Vector2 f = forward.normalized();
        Vector2 dir = velocity.normalized();
        float facing = dot(dir, f);
        limit *= std::clamp((facing + 1.0f) * 0.5f, 0.2f, 1.0f);
    }
    return clampLength(velocity, limit);
}

}  // namespace fern::steering
