#pragma once

#include "engine/core/Ref.h"
#include "host/actions/AcTimeAction.h"

namespace fern {
class Transform;
}

namespace fern::host::Game {

// Grows the target's local scale by adding an offset (added, not multiplied: (2, 2, 1) by (1, 1, 0) ends
// at (3, 3, 1)); each pass adds one offset more.
class AcScaleBy : public AcTimeAction {
public:
    FERN_OBJECT(AcScaleBy, AcTimeAction)

    AcScaleBy(float duration, float x, float y, float z);

    void runWidthTarget(SceneObject* target) override;
    void updateAction() override;
    void onRepeat() override;

    Ref<Transform> m_tragetTransform;
    float m_startX = 0.0f, m_startY = 0.0f, m_startZ = 0.0f;
    // The offset to add.
    float m_endX = 0.0f, m_endY = 0.0f, m_endZ = 0.0f;

private:
    void resize(float p);
};

// Scales the target's local scale from its value at run to the given scale.
class AcScaleTo : public AcTimeAction {
public:
    FERN_OBJECT(AcScaleTo, AcTimeAction)

    AcScaleTo(float duration, float x, float y, float z);

    void runWidthTarget(SceneObject* target) override;
    void updateAction() override;

    Ref<Transform> m_tragetTransform;
    float m_startX = 0.0f, m_startY = 0.0f, m_startZ = 0.0f;
    float m_endX = 0.0f, m_endY = 0.0f, m_endZ = 0.0f;
};

}  // namespace fern::host::Game
