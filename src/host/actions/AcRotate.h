#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "host/actions/AcTween.h"

namespace fern {
class SceneObject;
class Transform;
}  // namespace fern

namespace fern::host::Game {

// The value the turns change: the target's local rotation as Euler angles (degrees, 0 to 360 when read).
class EulerChannel {
public:
    Vector3 settle(SceneObject* target);
    void write(Vector3 angles);
    // Angle by angle, a start above 180 is taken 360 lower when its end is below 180, so that 350 to 10 turns
    // through 20 degrees; the other way round (10 to 350) nothing is adjusted and the turn goes the long way.
    static Vector3 toStart(Vector3 start, Vector3 end);

    Ref<Transform> m_tragetTransform;
};

// Turns the target's local rotation by Euler angles (degrees); each pass turns one offset further.
class AcRotateBy : public AcTween<EulerChannel, TweenMode::By> {
public:
    FERN_OBJECT(AcRotateBy, AcTimeAction)

    using AcTween::AcTween;
};

// Turns the target's local rotation to Euler angles (degrees), angle by angle, the nearer way as
// EulerChannel::toStart says.
class AcRotateTo : public AcTween<EulerChannel, TweenMode::To> {
public:
    FERN_OBJECT(AcRotateTo, AcTimeAction)

    using AcTween::AcTween;
};

}  // namespace fern::host::Game
