#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "host/actions/AcTween.h"

namespace fern {
class RectTransform;
class SceneObject;
class Transform;
}  // namespace fern

namespace fern::host::Game {

// The value the moves change: a UI object's anchored position (x and y), any other object's local position.
class PositionChannel {
public:
    Vector3 settle(SceneObject* target);
    void write(Vector3 position);
    static Vector3 toStart(Vector3 start, Vector3 /*end*/) { return start; }

    Ref<Transform> m_T;
    bool m_b2D = true;
    Ref<RectTransform> m_RT;
};

// Moves the target by an offset; each pass moves one offset further, so n passes end n offsets away from the
// start.
class AcMoveBy : public AcTween<PositionChannel, TweenMode::By> {
public:
    FERN_OBJECT(AcMoveBy, AcTimeAction)

    using AcTween::AcTween;
    AcMoveBy(float duration, Vector3 offset) : AcTween(duration, offset.x, offset.y, offset.z) {}
};

// Moves the target from where it is at run to a position. A new pass starts again from the start.
class AcMoveTo : public AcTween<PositionChannel, TweenMode::To> {
public:
    FERN_OBJECT(AcMoveTo, AcTimeAction)

    using AcTween::AcTween;
    AcMoveTo(float duration, Vector3 position) : AcTween(duration, position.x, position.y, position.z) {}
};

}  // namespace fern::host::Game
