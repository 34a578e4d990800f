#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace fern {
class SceneObject;
}

namespace fern::host {

// Marks its scene object to survive scene loads and lists it, so that scripts can drop everything they kept
// across scenes at once.
class StaticObjects : public Component {
public:
    FERN_OBJECT(StaticObjects, Component)

    static std::vector<Ref<SceneObject>>& _static();

    // Destroys every listed object at once, the last listed first, and empties the list.
    static void DestoryAllStatic();

    void awake() override;
    void onDestroy() override;
};

}  // namespace fern::host
