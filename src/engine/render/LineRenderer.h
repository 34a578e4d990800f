#pragma once

#include <span>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/render/LineGeometry.h"
#include "engine/render/Renderer.h"

namespace fern {

// Draws a polyline through an ordered list of positions, optionally closed back to the first, with a width
// and a colour blended from the start to the end of the path (or given per point), in world space or in the
// object's local space. Its material (the first slot) shades it.
//
// Render devices draw geometry(): plain triangle strips in world space (LineGeometry.h), rebuilt on demand
// after a change of the points, widths, colours or flags, or, in local space, of the object's transform.
class LineRenderer : public Renderer {
public:
    FERN_OBJECT(LineRenderer, Renderer)

    int positionCount() const { return static_cast<int>(positions_.size()); }
    // New positions are the zero vector; negative counts are taken as 0.
    void setPositionCount(int count);
    // Out of range: the zero vector.
    Vector3 getPosition(int index) const;
    // Out of range or not finite: ignored with a warning.
    void setPosition(int index, Vector3 position);
    // Replaces every position (the count follows); false, changing nothing, when one is not finite.
    bool setPositions(std::span<const Vector3> positions);
    bool setPositions(const std::vector<Vector3>& positions) { return setPositions(std::span(positions)); }
    const std::vector<Vector3>& positions() const { return positions_; }

    bool loop() const { return loop_; }
    void setLoop(bool loop);
    bool useWorldSpace() const { return useWorldSpace_; }
    void setUseWorldSpace(bool world);
    float startWidth() const { return startWidth_; }
    void setStartWidth(float width);
    float endWidth() const { return endWidth_; }
    void setEndWidth(float width);
    // Both widths at once.
    void setWidth(float start, float end);
    Color startColor() const { return startColor_; }
    void setStartColor(Color color);
    Color endColor() const { return endColor_; }
    void setEndColor(Color color);
    // Per-point widths and colours: used instead of the start-to-end blend while their list is exactly as
    // long as the positions; empty lists go back to the blend.
    void setPointWidths(std::vector<float> widths);
    void setPointColors(std::vector<Color> colors);
    const std::vector<float>& pointWidths() const { return pointWidths_; }
    const std::vector<Color>& pointColors() const { return pointColors_; }

    LineTopology topology() const { return topology_; }
    void setTopology(LineTopology topology);
    // The way the line's face looks (local to the object in local space): up by default, for lines on the
    // ground; screen-space lines face their camera.
    Vector3 faceNormal() const { return faceNormal_; }
    void setFaceNormal(Vector3 normal);

    // The strips to draw, brought up to date first.
    const LineGeometry& geometry();
    // What a device draws: the strips as one triangle list (the strips of segments and points stay apart).
    bool worldGeometry(Vector3 cameraPosition, Mesh& out) override;
    // Times the geometry was rebuilt (each rebuild also bumps geometry().version).
    uint64_t rebuilds() const { return geometry_.version; }

private:
    void changed() { dirty_ = true; }

    std::vector<Vector3> positions_;
    std::vector<float> pointWidths_;
    std::vector<Color> pointColors_;
    float startWidth_ = 1.0f;
    float endWidth_ = 1.0f;
    Color startColor_{1, 1, 1, 1};
    Color endColor_{1, 1, 1, 1};
    Vector3 faceNormal_{0, 1, 0};
    LineTopology topology_ = LineTopology::Continuous;
    bool loop_ = false;
    bool useWorldSpace_ = true;

    bool dirty_ = true;
    Matrix4x4 builtWith_;  // the object's local-to-world matrix the local-space geometry was built with
    std::vector<Vector3> worldPoints_;
    LineGeometry geometry_;
};

}  // namespace fern
