#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace fern {
class ScreenLine;
}

namespace fern::host {

// A star field: numberOfStars points spread over a sphere of radius 100 around the origin, each with its own
// width (pixels) and grey level, made before the first frame. They are drawn as the screen-space point set
// "Stars" on a canvas of the main camera 1 unit in front of its far plane, redrawn after every frame's
// updates so they follow the camera.
class CreateStars : public Component {
public:
    FERN_OBJECT(CreateStars, Component)

    static constexpr float kRadius = 100.0f;

    struct PointSet {
        std::string name;
        std::vector<Vector3> points;
        std::vector<float> widths;
        std::vector<Color> colors;
        // From the main camera to the canvas the points are drawn on: 1 unit in front of its far plane
        // (0 while there is no main camera).
        float planeDistance = 0.0f;
        // Frames in which the set was brought up to date for drawing.
        int redraws = 0;
    };

    void start() override;
    void lateUpdate() override;
    void onDestroy() override;

    int numberOfStars = 2000;
    PointSet stars;
    // The drawn set (null before the first frame).
    Ref<ScreenLine> line;
};

}  // namespace fern::host
