#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/LineGeometry.h"

namespace fern {

class Camera;
class LineRenderer;

// A named line drawn on a camera's canvas: a plane facing the camera at `planeDistance` in front of it,
// widths in screen pixels whatever the distance. Points are screen pixels (x, y from the bottom-left corner,
// z unused) or, in world space, world points seen through the camera (each is drawn on the canvas where the
// camera sees it; points behind the camera are left out). draw() turns the points into the object's
// LineRenderer, which the render device draws; call it again after the points or the camera moved (a line
// that follows the camera redraws every frame after the updates).
//
// A line lives on its own scene object, named after it, made by create(); names are unique among live lines
// (create() with a name in use replaces the old line), and remove(name) destroys the object.
class ScreenLine : public Component {
public:
    FERN_OBJECT(ScreenLine, Component)

    enum class Space { Screen, World };

    static ScreenLine* create(std::string name, std::vector<Vector3> points, float widthPixels = 1.0f,
                              Color color = Color(1, 1, 1, 1),
                              LineTopology topology = LineTopology::Continuous);
    // The live line of that name, or null.
    static ScreenLine* find(std::string_view name);
    // Destroys the line's object; false when no live line has that name.
    static bool remove(std::string_view name);

    ~ScreenLine() override;
    void awake() override;

    const std::string& lineName() const { return name_; }

    std::vector<Vector3> points;
    // Per point when as long as `points`; otherwise every point uses `width`.
    std::vector<float> widths;
    std::vector<Color> colors;
    float width = 1.0f;  // pixels
    Color color{1, 1, 1, 1};
    LineTopology topology = LineTopology::Continuous;
    bool loop = false;
    Space space = Space::Screen;
    // Drawing order among renderers (the renderer's sorting order): higher draws over lower.
    int depth = 0;
    // The camera the canvas belongs to; null: the main camera at each draw.
    Ref<Camera> camera;
    // From the camera to the canvas, in world units; 0 or less: just past the camera's near plane.
    float planeDistance = 0.0f;

    // Converts the points through the camera into the line renderer. Without a camera the line draws
    // nothing. Returns the number of points drawn.
    int draw();
    int draws() const { return draws_; }
    LineRenderer* renderer() const;

private:
    std::string name_;
    int draws_ = 0;
    Ref<LineRenderer> renderer_;
};

}  // namespace fern
