/*
 * Tweens a camera's orthographic size: the run stores the camera and its current size, and each
 * tick blends that size towards the end size by the eased progress.
 */
#include "host/actions/AcScaleToOrthographicSize.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"

namespace fern::host::Game {

void AcScaleToOrthographicSize::runWidthTarget(SceneObject* target) {
    AcTimeAction::runWidthTarget(target);
    m_tragetCamera = target ? target->getComponent<Camera>() : nullptr;
    if (Camera* camera = m_tragetCamera.get()) {
        m_startSize = camera->orthographicSize();
        return;
    }
    Log::warning("AcScaleToOrthographicSize: '" + (target ? target->name() : std::string("null")) +
                 "' has no camera to zoom");
}

void AcScaleToOrthographicSize::updateAction() {
    // Comes first because it sets m_percent for this tick. From size 5 to 3, a progress of 0.5
    // then writes 4.
    AcTimeAction::updateAction();
    if (Camera* camera = m_tragetCamera.get())
        camera->setOrthographicSize(m_startSize + m_percent * (m_endSize - m_startSize));
}

}  // namespace fern::host::Game
