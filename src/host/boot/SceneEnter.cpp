/*
 * Reports the scene's entry to the game manager; only when OnSceneEnter returns false does m_type
 * choose a debug boot.
 */
#include "host/boot/SceneEnter.h"

#include "host/boot/GameManager.h"

namespace fern::host {

void SceneEnter::start() {
    GameManager* manager = GameManager::Instance();
    if (!manager) return;
    if (manager->OnSceneEnter(sceneName)) return;
    if (m_type == 1 && !debugMap.empty()) {
        manager->StartArmyDebug(debugMap);
    } else if (m_type == 2) {
        manager->StartRaidDebug();
    }
}

}  // namespace fern::host
