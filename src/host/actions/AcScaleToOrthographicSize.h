#pragma once

#include "engine/core/Ref.h"
#include "host/actions/AcTimeAction.h"

namespace fern {
class Camera;
}

namespace fern::host::Game {

// Zooms the target's camera: its orthographic size goes from its value at run to the given size. A target
// without a camera is left alone (with a warning at run); the action still keeps its time.
class AcScaleToOrthographicSize : public AcTimeAction {
public:
    FERN_OBJECT(AcScaleToOrthographicSize, AcTimeAction)

    AcScaleToOrthographicSize(float duration, float size) : AcTimeAction(duration), m_endSize(size) {}

    void runWidthTarget(SceneObject* target) override;
    void updateAction() override;

    Ref<Camera> m_tragetCamera;
    float m_startSize = 0.0f;
    float m_startY = 0.0f, m_startZ = 0.0f;
    float m_endSize = 0.0f;
    float m_endY = 0.0f, m_endZ = 0.0f;
};

}  // namespace fern::host::Game
