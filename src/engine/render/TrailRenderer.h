#pragma once

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Renderer.h"

namespace fern {

// Draws a trail behind its moving object: after every frame's updates it records the object's world
// position when it moved at least `minVertexDistance` from the last recorded point, and forgets points older
// than `time` seconds of the scaled clock. Disabling the renderer keeps its points, so an effect that is
// switched off, moved and switched on again draws a streak from where it was unless clear() ran.
class TrailRenderer : public Renderer {
public:
    FERN_OBJECT(TrailRenderer, Renderer)

    struct Point {
        Vector3 position;
        double time = 0.0;  // when it was recorded, on the scaled clock
    };

    // Seconds a point lives (0 or more).
    float time() const { return time_; }
    void setTime(float seconds);
    float minVertexDistance() const { return minVertexDistance_; }
    void setMinVertexDistance(float distance);
    // While false no new points are recorded; old ones still expire.
    bool emitting() const { return emitting_; }
    void setEmitting(bool value) { emitting_ = value; }

    int positionCount() const { return static_cast<int>(points_.size()); }
    // Oldest first; the zero vector for an index out of range.
    Vector3 getPosition(int index) const;
    const std::vector<Point>& points() const { return points_; }
    // Forgets every recorded point.
    void clear() { points_.clear(); }

    void lateUpdate() override;

    // Width and colour at the newest point (start, at the object) and the oldest (end), blended along the
    // trail. Widths are clamped to 0 or more.
    float startWidth() const { return startWidth_; }
    void setStartWidth(float width);
    float endWidth() const { return endWidth_; }
    void setEndWidth(float width);
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 1};

    // A strip through the recorded points, out to where the object is now while it emits, facing the camera,
    // as wide and coloured as set.
    bool worldGeometry(Vector3 cameraPosition, Mesh& out) override;

private:
    std::vector<Point> points_;
    float time_ = 5.0f;
    float minVertexDistance_ = 0.1f;
    bool emitting_ = true;
    float startWidth_ = 1.0f;
    float endWidth_ = 1.0f;
};

}  // namespace fern
