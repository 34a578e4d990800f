#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace fern::host {

// Holds prepared alternatives (transforms and objects set in the scene) and shows one of them by index.
class TargetHolder : public Component {
public:
    FERN_OBJECT(TargetHolder, Component)

    std::vector<Ref<Transform>> TransTargets;
    std::vector<Ref<SceneObject>> ObjectTargets;

    // The entry at index; null out of range.
    Transform* GetTrans(int index) const;
    SceneObject* GetObject(int index) const;
    // Each present object active exactly when its position is index (an index out of range hides all).
    void ShowObject(int index);
    // The same for the transforms' objects.
    void ShowTarget(int index);
};

// Keeps its object facing one world direction (TargetOffset) whatever its parent does.
class CxRKeep : public Component {
public:
    FERN_OBJECT(CxRKeep, Component)

    Vector3 TargetOffset = Vector3(0.0f, 0.0f, 1.0f);

    void update() override;
};

}  // namespace fern::host
