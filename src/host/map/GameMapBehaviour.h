#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace fern::host {

// The root of a battle map scene: its camera, HUD canvas, colour grid, pathfinding object and the parent of
// its functional tiles. The design values are for the scripts.
class GameMapBehaviour : public Component {
public:
    FERN_OBJECT(GameMapBehaviour, Component)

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

    // Hides the colour grid's debug drawing ("ColorGrid/debug") and defaults the pathfinding object.
    void awake() override;
};

}  // namespace fern::host
