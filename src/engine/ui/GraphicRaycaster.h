#pragma once

#include <vector>

#include "engine/math/Vector2.h"

namespace fern {

class Camera;
class Canvas;
class Graphic;

// Which graphics lie under a screen point, topmost first: what the event system asks before it hands a
// pointer event to a widget. A graphic is hit when it is active and enabled, a raycast target, the point is
// inside its rect (seen through its canvas's camera in camera mode) and no mask above it clips the point.
// Canvases that draw later are on top; within a canvas, later objects in the hierarchy draw over earlier
// ones.
class GraphicRaycaster {
public:
    static std::vector<Graphic*> raycast(Vector2 screenPoint);
    static bool hits(const Graphic& graphic, Vector2 screenPoint, Camera* camera);
    // The camera a canvas's graphics are seen through (null for overlays).
    static Camera* eventCamera(const Canvas& canvas);
};

}  // namespace fern
