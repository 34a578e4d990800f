#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"

namespace fern::host {

// The map-design scene's panel: two scene references for the design tools, no behaviour.
class panelEditRoot : public Component {
public:
    FERN_OBJECT(panelEditRoot, Component)

    Ref<SceneObject> panelRoot;
    Ref<Camera> UICamera;
};

}  // namespace fern::host
