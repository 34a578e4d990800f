/*
 * Prepares a map scene in two steps and then serves as the scripts' switchboard for its quality
 * settings. awake settles the pathfinding object and the anti-aliasing, and Start relies on that
 * object to configure the pathfinding graphs. The camera switches go through one lookup of the
 * effects component and do nothing when it fails.
 */
#include "host/map/GameMapBehaviour.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/LayerTable.h"
#include "engine/core/Log.h"
#include "engine/nav/GridGraph.h"
#include "engine/nav/Pathfinder.h"
#include "engine/nav/RVOSimulator.h"
#include "host/core/GameConfig.h"
#include "host/map/MapCameraEffects.h"

namespace fern::host {

void GameMapBehaviour::awake() {
    if (Transform* debug = transform()->find("ColorGrid/debug")) debug->sceneObject()->setActive(false);
    // Start and FindPathfinder both go through this reference, so the default has to be in place
    // before them.
    if (!AstarObject) AstarObject = sceneObject();
    const int32_t level = GameConfig::fields().PerformanceLevel;
    if (level == 2)
        SetAntialiasing(false, 0);
    else
        SetAntialiasing(true, level == 1 ? 0 : 1);
}

Pathfinder* GameMapBehaviour::FindPathfinder() const {
    SceneObject* object = AstarObject.get();
    return object ? object->getComponent<Pathfinder>() : nullptr;
}

void GameMapBehaviour::Start() {
    SceneObject* object = AstarObject.get();
    if (!object) return;
    // The object may be stored inactive in the scene; it is activated before its pathfinding
    // system is configured.
    if (!object->activeSelf()) object->setActive(true);
    Pathfinder* pathfinder = FindPathfinder();
    if (!pathfinder) return;
    pathfinder->setEnabled(true);
    Engine* engine = Engine::current();
    if (!engine) return;
    int mask = 0;
    // Each layer contributes its bits, so the mask covers the union of the obstacle layers.
    for (const char* name : kObstacleLayers)
        mask |= engine->layers().getMask({std::string_view(name)});
    // Replaces the mask each graph had, so running this again gives the same result.
    for (GridGraph* graph : pathfinder->graphs())
        graph->collisionMask = mask;
}

MapCameraEffects* GameMapBehaviour::cameraEffects() const {
    Camera* camera = MapCamera.get();
    if (!camera) return nullptr;
    SceneObject* object = camera->sceneObject();
    for (size_t i = 0; i < object->componentCount(); ++i) {
        // The first component that is a MapCameraEffects, or derives from it, is used.
        if (auto* effects = dynamic_cast<MapCameraEffects*>(object->componentAt(i))) return effects;
    }
    return nullptr;
}

void GameMapBehaviour::SetAntialiasing(bool b, int32_t level) {
    MapCameraEffects* effects = cameraEffects();
    if (!effects) return;
    effects->SetMapAntialiasing(b, level);
    Log::info("-------------Map SetAntialiasing--------------------");
    Log::info(b ? "open" : "close");
    Log::info("level = " + std::to_string(level));
}

void GameMapBehaviour::SetBloomEnable(bool b) {
    MapCameraEffects* effects = cameraEffects();
    if (!effects) return;
    effects->SetMapBloom(b);
    // MapCamera needs no check here: cameraEffects returns null without a camera. High dynamic
    // range therefore changes only together with bloom.
    MapCamera->setAllowHDR(b);
    Log::info(std::string("-------------Map SetBloom:") + (b ? "True" : "False"));
}

void GameMapBehaviour::SetRVOFPS(int32_t fps) {
    if (RVOSimulator* simulator = getComponent<RVOSimulator>()) simulator->desiredSimulationFPS = fps;
}

}  // namespace fern::host
