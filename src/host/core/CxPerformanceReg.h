#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace fern::host {

// Switches off decorative scene objects on weaker devices when it is created: every listed object at the low
// level, the first MiddleCount at the middle level, none at the high level. Both fields come from the scene.
class CxPerformanceReg : public Component {
public:
    FERN_OBJECT(CxPerformanceReg, Component)

    std::vector<Ref<SceneObject>> Targets;
    std::int32_t MiddleCount = 0;

    // How many of `targetCount` listed objects go off at `level`.
    static std::size_t CountToHide(std::int32_t level, std::size_t targetCount, std::int32_t middleCount);
    void Apply(std::int32_t level);

    void awake() override;
};

}  // namespace fern::host
