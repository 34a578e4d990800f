/*
 * Draws named lines whose widths are given in pixels, by turning them into world-space geometry
 * for a LineRenderer on the same object. create registers a line under its name, replacing an
 * older one, and find and remove look it up there. draw has to run again after the points or the
 * camera change: it places the points on a plane in front of the camera, converts widths to world
 * units and hands the result to the renderer.
 */
#include "engine/render/ScreenLine.h"

#include <cmath>
#include <map>
#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"

namespace fern {

namespace {

std::map<std::string, Ref<ScreenLine>, std::less<>>& liveLines() {
    static std::map<std::string, Ref<ScreenLine>, std::less<>> lines;
    return lines;
}

// World units per screen pixel on a plane `distance` in front of the camera.
float unitsPerPixel(const Camera& camera, float distance) {
    const float pixels = static_cast<float>(camera.pixelHeight());
    if (pixels <= 0.0f) return 0.0f;
    if (camera.orthographic()) return 2.0f * camera.orthographicSize() / pixels;
    // With a 90 degree field of view the half-angle tangent is 1, so at distance 5 and 1000 pixels
    // of height one pixel is 2 * 5 * 1 / 1000 = 0.01 units.
    return 2.0f * distance * std::tan(camera.fieldOfView() * 0.5f * Mathf::kDeg2Rad) / pixels;
}

}  // namespace

ScreenLine* ScreenLine::create(std::string name, std::vector<Vector3> points, float widthPixels, Color color,
                               LineTopology topology) {
    remove(name);
    SceneObject* object = SceneObject::create(name);
    auto* line = object->addComponent<ScreenLine>();
    line->name_ = std::move(name);
    line->points = std::move(points);
    line->width = widthPixels;
    line->color = color;
    line->topology = topology;
    // The parameter was moved from above, so the key has to come from the line.
    liveLines()[line->name_] = Ref<ScreenLine>(line);
    return line;
}

ScreenLine* ScreenLine::find(std::string_view name) {
    auto& lines = liveLines();
    auto it = lines.find(name);
    if (it == lines.end()) return nullptr;
    if (!it->second) {
        lines.erase(it);
        return nullptr;
    }
    return it->second.get();
}

bool ScreenLine::remove(std::string_view name) {
    ScreenLine* line = find(name);
    if (!line) return false;
    liveLines().erase(liveLines().find(name));
    line->sceneObject()->world().destroyImmediate(line->sceneObject());
    return true;
}

ScreenLine::~ScreenLine() {
    auto& lines = liveLines();
    // The entry may by now belong to a newer line of the same name, which must stay findable.
    if (auto it = lines.find(name_); it != lines.end() && (!it->second || it->second.get() == this))
        lines.erase(it);
}

void ScreenLine::awake() {
    LineRenderer* r = getComponent<LineRenderer>();
    if (!r) r = sceneObject()->addComponent<LineRenderer>();
    renderer_ = Ref<LineRenderer>(r);
}

LineRenderer* ScreenLine::renderer() const {
    return renderer_.get();
}

int ScreenLine::draw() {
    ++draws_;
    LineRenderer* r = renderer_.get();
    if (!r) return 0;
    Camera* cam = camera ? camera.get() : Camera::main();
    std::vector<Vector3> drawn;
    std::vector<float> drawnWidths;
    std::vector<Color> drawnColors;
    if (cam) {
        // Without a chosen distance the plane lies just beyond the near plane, so that the line is
        // not clipped.
        const float distance = planeDistance > 0.0f ? planeDistance : cam->nearClipPlane() + 0.01f;
        const float scale = unitsPerPixel(*cam, distance);
        const bool perPointWidth = widths.size() == points.size();
        const bool perPointColor = colors.size() == points.size();
        drawn.reserve(points.size());
        drawnWidths.reserve(points.size());
        drawnColors.reserve(points.size());
        for (size_t i = 0; i < points.size(); ++i) {
            Vector3 screen = points[i];
            if (space == Space::World) {
                screen = cam->worldToScreenPoint(points[i]);
                // Drops points behind the camera, and NaN depths too, which a test for z <= 0
                // would let through. The points on either side of a dropped one become neighbours.
                if (!(screen.z > 0.0f)) continue;
            }
            drawn.push_back(cam->screenToWorldPoint(Vector3(screen.x, screen.y, distance)));
            drawnWidths.push_back((perPointWidth ? widths[i] : width) * scale);
            drawnColors.push_back(perPointColor ? colors[i] : color);
        }
        r->setFaceNormal(-cam->transform()->forward());
    }
    r->setSortingOrder(depth);
    r->setUseWorldSpace(true);
    r->setTopology(topology);
    r->setLoop(loop);
    // Without a camera the lists are empty, so these calls replace what the previous draw left
    // with nothing.
    r->setPositions(drawn);
    r->setPointWidths(std::move(drawnWidths));
    r->setPointColors(std::move(drawnColors));
    return static_cast<int>(drawn.size());
}

}  // namespace fern
