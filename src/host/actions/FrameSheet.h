#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

namespace fern {
class Material;
}

namespace fern::host {

// Animates a texture sheet whose frames are stacked vertically: the main texture shows one of
// TexSheetCount rows at a time and moves to the next row (or a random one) every
// TexSheetTotalTime / TexSheetCount seconds. It works on its renderer's own material instance.
class FrameSheet : public Component {
public:
    FERN_OBJECT(FrameSheet, Component)

    void awake() override;
    void update() override;

    float TexSheetTotalTime = 1.0f;
    int TexSheetCount = 1;
    int TexTilingVector = -1;
    bool TexSheetRandom = false;
    Ref<Material> mat;
    Vector2 texOffset{0.0f, 0.0f};
    std::vector<float> sheetCoordinates;
    float timerSheet = 0.0f;
    int sheetIndex = 0;
    int texAutoDistDiv = 1;
};

}  // namespace fern::host
