#pragma once

#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "host/actions/AcTimeAction.h"

namespace fern {
class RectTransform;
class Transform;
}  // namespace fern

namespace fern::host::Game {

// Moves the target by an offset: a UI object by its anchored position (x and y), any other object by its
// local position. Each pass moves one offset further, so n passes end n offsets away from the start.
class AcMoveBy : public AcTimeAction {
public:
    FERN_OBJECT(AcMoveBy, AcTimeAction)

    AcMoveBy(float duration, float x, float y, float z);
    AcMoveBy(float duration, Vector3 offset) : AcMoveBy(duration, offset.x, offset.y, offset.z) {}

    void runWidthTarget(SceneObject* target) override;
    void updateAction() override;
    void onRepeat() override;

    Ref<Transform> m_T;
    bool m_b2D = true;
    Ref<RectTransform> m_RT;
    float m_startX = 0.0f, m_startY = 0.0f, m_startZ = 0.0f;
    // The offset to move by.
    float m_endX = 0.0f, m_endY = 0.0f, m_endZ = 0.0f;

private:
    void place(float p);
};

// Moves the target from where it is at run to a position (the anchored position for a UI object, else the
// local position). A new pass starts again from the start.
class AcMoveTo : public AcTimeAction {
public:
    FERN_OBJECT(AcMoveTo, AcTimeAction)

    AcMoveTo(float duration, float x, float y, float z);
    AcMoveTo(float duration, Vector3 position) : AcMoveTo(duration, position.x, position.y, position.z) {}

    void runWidthTarget(SceneObject* target) override;
    void updateAction() override;

    Ref<Transform> m_T;
    bool m_b2D = true;
    Ref<RectTransform> m_RT;
    float m_startX = 0.0f, m_startY = 0.0f, m_startZ = 0.0f;
    float m_endX = 0.0f, m_endY = 0.0f, m_endZ = 0.0f;
};

}  // namespace fern::host::Game
