#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

namespace fern::host {

// A smooth curve through a few UI anchor points: a Catmull-Rom spline through the anchored positions of the
// base points' rectangles, baseCount curve points per base point, computed once on first request.
class DrawBesizerLine : public Component {
public:
    FERN_OBJECT(DrawBesizerLine, Component)

    const std::vector<Vector3>& GetLSPoint();
    std::vector<Vector3> GetTrackPoint(const std::vector<Vector3>& track) const;
    // The path with one extra control point at each end (mirrored, or wrapped for a closed path).
    static std::vector<Vector3> PathControlPointGenerator(const std::vector<Vector3>& path);
    // The spline through control points `pos` (at least four) at t in [0, 1].
    static Vector3 Interp(const std::vector<Vector3>& pos, float t);

    std::vector<Ref<Transform>> basePoint;
    int32_t baseCount = 50;
    std::vector<Vector3> lsPoint;
    float Diatance = 80.0f;
};

}  // namespace fern::host
