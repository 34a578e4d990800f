#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace fern {
class Pathfinder;
}

namespace fern::host {

class MapCameraEffects;

// The root of a battle map scene: its camera, HUD canvas, colour grid, pathfinding object and the parent of
// its functional tiles. The design values are for the scripts. It switches on the pathfinding system and
// names its obstacle layers, and sets the camera's anti-aliasing by the device's performance level.
class GameMapBehaviour : public Component {
public:
    FERN_OBJECT(GameMapBehaviour, Component)

    // The physics layers whose colliders make grid cells unwalkable.
    static constexpr const char* kObstacleLayers[] = {"Obstacle", "Wall", "Ditch", "EnemyDoor", "StaticGrid"};

    Ref<Camera> MapCamera;
    Ref<SceneObject> HUDCanvas;
    Ref<SceneObject> ColorGrid;
    // This object when left empty.
    Ref<SceneObject> AstarObject;
    Ref<Transform> Functionality;
    float MapDesignWidth = 1080.0f;
    float MapDesignHeight = 1920.0f;
    float CameraSize = 40.0f;
    float CameraDistance = 100.0f;
    float CameraRotation = 55.0f;

    // Hides the colour grid's debug drawing ("ColorGrid/debug"), defaults the pathfinding object and sets
    // anti-aliasing by the performance level: 2 (low) off, 1 (middle) on at quality 0, others on at 1.
    void awake() override;
    // The start-up step, before the first frame.
    void start() override { Start(); }

    // Activates the pathfinding object, enables its pathfinding system and gives each of its grid graphs
    // the obstacle layers as collision mask (cells on them are unwalkable after the next scan). Without a
    // pathfinding system it stops. Scripts may run it again.
    void Start();
    // Without a map camera or its post-processing component: nothing. Logged.
    void SetAntialiasing(bool b, int32_t level);
    // Bloom and the camera's high dynamic range, with the camera and its post-processing component present.
    void SetBloomEnable(bool b);
    // The avoidance simulator on this object gets the desired simulation rate (nothing without one).
    void SetRVOFPS(int32_t fps);

    // The pathfinding system on the pathfinding object, or null.
    Pathfinder* FindPathfinder() const;

private:
    MapCameraEffects* cameraEffects() const;
};

}  // namespace fern::host
