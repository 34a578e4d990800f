#pragma once

#include "engine/core/Ref.h"
#include "host/actions/AcTimeAction.h"

namespace fern {
class Transform;
}

namespace fern::host::Game {

// Turns the target's local rotation by Euler angles (degrees); each pass turns one offset further.
class AcRotateBy : public AcTimeAction {
public:
    FERN_OBJECT(AcRotateBy, AcTimeAction)

    AcRotateBy(float duration, float x, float y, float z);

    void runWidthTarget(SceneObject* target) override;
    void updateAction() override;
    void onRepeat() override;

    Ref<Transform> m_tragetTransform;
    // The local Euler angles at run, 0 to 360.
    float m_startX = 0.0f, m_startY = 0.0f, m_startZ = 0.0f;
    // The angles to turn by.
    float m_endX = 0.0f, m_endY = 0.0f, m_endZ = 0.0f;

private:
    void turn(float p);
};

// Turns the target's local rotation to Euler angles (degrees), angle by angle. A start angle above 180 is
// taken 360 lower when its end angle is below 180, so that 350 to 10 turns through 20 degrees; the other
// way round (10 to 350) nothing is adjusted and the turn goes the long way.
class AcRotateTo : public AcTimeAction {
public:
    FERN_OBJECT(AcRotateTo, AcTimeAction)

    AcRotateTo(float duration, float x, float y, float z);

    void runWidthTarget(SceneObject* target) override;
    void updateAction() override;

    Ref<Transform> m_tragetTransform;
    float m_startX = 0.0f, m_startY = 0.0f, m_startZ = 0.0f;
    float m_endX = 0.0f, m_endY = 0.0f, m_endZ = 0.0f;
};

}  // namespace fern::host::Game
