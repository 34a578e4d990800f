#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "host/actions/AcTween.h"

namespace fern {
class SceneObject;
class Transform;
}  // namespace fern

namespace fern::host::Game {

// The value the scalings change: the target's local scale.
class ScaleChannel {
public:
    Vector3 settle(SceneObject* target);
    void write(Vector3 scale);
    static Vector3 toStart(Vector3 start, Vector3 /*end*/) { return start; }

    Ref<Transform> m_tragetTransform;
};

// Grows the target's local scale by adding an offset (added, not multiplied: (2, 2, 1) by (1, 1, 0) ends
// at (3, 3, 1)); each pass adds one offset more.
class AcScaleBy : public AcTween<ScaleChannel, TweenMode::By> {
public:
    FERN_OBJECT(AcScaleBy, AcTimeAction)

    using AcTween::AcTween;
};

// Scales the target's local scale from its value at run to the given scale.
class AcScaleTo : public AcTween<ScaleChannel, TweenMode::To> {
public:
    FERN_OBJECT(AcScaleTo, AcTimeAction)

    using AcTween::AcTween;
};

}  // namespace fern::host::Game
