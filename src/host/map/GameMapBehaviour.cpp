#include "host/map/GameMapBehaviour.h"

namespace fern::host {

void GameMapBehaviour::awake() {
    if (Transform* debug = transform()->find("ColorGrid/debug")) debug->sceneObject()->setActive(false);
    if (!AstarObject) AstarObject = sceneObject();
}

}  // namespace fern::host
