#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"

namespace fern::host {

class ColorGridBehaviour;

// Shows one of several alternative objects.
class MatRenderHolder : public Component {
public:
    FERN_OBJECT(MatRenderHolder, Component)

    std::vector<Ref<SceneObject>> ObjectTargets;

    // Each present target active exactly when its position is index; an index past the end shows the first
    // present target instead, a negative one hides all.
    void ShowObject(int index);
};

// Fits the ground picture (the sprite renderer on this object) to the map camera's view height, stretched
// for the camera's tilt.
class GroundReSize : public Component {
public:
    FERN_OBJECT(GroundReSize, Component)

    // The largest picture height used, in hundredths of a scene unit; -1: no limit.
    float ValueHeight = -1.0f;

    void FreshSize(float cameraSize, float cameraRx);
};

// Lays out the ground cells of the colour grid from a cell template, one row per frame, leaving out the
// first four rows.
class GroundGridRoot : public Component {
public:
    FERN_OBJECT(GroundGridRoot, Component)

    Ref<ColorGridBehaviour> m_colorGrid;
    Ref<Template> pfb_grid;

    void start() override;

private:
    Routine layOut();
};

}  // namespace fern::host
