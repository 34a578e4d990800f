/*
 * Adds up frame time and destroys the owning object once the sum reaches mTime; an mTime of 0 does
 * so on the first update.
 */
#include "host/actions/AutoDestory.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace fern::host {

void AutoDestory::update() {
    m_delay += Engine::current()->time().deltaTime();
    if (mTime <= m_delay && sceneObject()) sceneObject()->world().destroy(sceneObject());
}

}  // namespace fern::host
