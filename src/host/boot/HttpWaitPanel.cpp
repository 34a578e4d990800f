#include "host/boot/HttpWaitPanel.h"

#include "engine/core/SceneObject.h"

namespace fern::host::Game {

void HttpWaitPanel::onEnable() {
    if (m_image) m_image->setActive(false);
    // Routines stop when the object is deactivated, so each showing starts its own delays.
    startRoutine(waitRoutine());
}

Routine HttpWaitPanel::waitRoutine() {
    co_await seconds(kSpinnerDelay);
    if (m_image) m_image->setActive(true);
    co_await seconds(kGiveUpAfter);
    sceneObject()->setActive(false);
}

}  // namespace fern::host::Game
