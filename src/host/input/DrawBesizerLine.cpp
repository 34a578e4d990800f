/*
 * Turns the anchored positions of a few UI objects into a list of points along a smooth curve.
 * GetLSPoint gathers the positions, GetTrackPoint adds the outer control points and samples Interp
 * at even steps of t, and the result stays in lsPoint. A filled lsPoint is what marks the curve as
 * computed, so later changes to basePoint or baseCount show only after lsPoint is cleared.
 */
#include "host/input/DrawBesizerLine.h"

#include <algorithm>
#include <cmath>

#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"

namespace fern::host {

const std::vector<Vector3>& DrawBesizerLine::GetLSPoint() {
    if (lsPoint.empty() && !basePoint.empty()) {
        std::vector<Vector3> track;
        track.reserve(basePoint.size());
        for (const Ref<Transform>& t : basePoint) {
            Transform* base = t.get();
            RectTransform* rt = base ? base->sceneObject()->rectTransform() : nullptr;
            // A missing transform or rectangle counts as (0, 0) instead of being skipped, so the
            // track keeps one entry per base point.
            Vector2 p = rt ? rt->anchoredPosition() : Vector2();
            track.emplace_back(p.x, p.y, 0.0f);
        }
        lsPoint = GetTrackPoint(track);
    }
    return lsPoint;
}

std::vector<Vector3> DrawBesizerLine::GetTrackPoint(const std::vector<Vector3>& track) const {
    std::vector<Vector3> out;
    // A spline needs two points to run between.
    if (track.size() < 2 || baseCount <= 0) return out;
    const std::vector<Vector3> c = PathControlPointGenerator(track);
    const int n = baseCount * static_cast<int>(track.size());
    out.reserve(static_cast<size_t>(std::max(n - 1, 0)));
    // Both ends are left out: 3 track points with baseCount 50 give n = 150 and 149 samples, from
    // t = 1/150 to 149/150.
    for (int i = 1; i < n; ++i)
        out.push_back(Interp(c, static_cast<float>(i) / static_cast<float>(n)));
    return out;
}

std::vector<Vector3> DrawBesizerLine::PathControlPointGenerator(const std::vector<Vector3>& path) {
    const size_t n = path.size();
    std::vector<Vector3> c(n + 2);
    if (n == 0) return c;
    for (size_t i = 0; i < n; ++i)
        c[i + 1] = path[i];
    if (n == 1) {
        c[0] = c[2] = path[0];
        return c;
    }
    c[0] = 2.0f * path[0] - path[1];
    c[n + 1] = 2.0f * path[n - 1] - path[n - 2];
    // On a closed path the outer points are the neighbours across the seam, so the curve passes
    // through it without a kink.
    if (c[1] == c[n]) {
        c[0] = c[n - 1];
        c[n + 1] = c[2];
    }
    return c;
}

Vector3 DrawBesizerLine::Interp(const std::vector<Vector3>& pos, float t) {
    const int sections = static_cast<int>(pos.size()) - 3;
    if (sections < 1) return pos.empty() ? Vector3() : pos[pos.size() / 2];
    // The clamp keeps t = 1 in the last section. With 5 control points there are 2 sections: t =
    // 0.75 gives i = 1 and u = 0.5, and t = 1 gives i = 1 and u = 1, which lands exactly on c.
    const int i = std::clamp(static_cast<int>(std::floor(t * static_cast<float>(sections))), 0, sections - 1);
    const float u = t * static_cast<float>(sections) - static_cast<float>(i);
    const Vector3 a = pos[static_cast<size_t>(i)], b = pos[static_cast<size_t>(i) + 1],
                  c = pos[static_cast<size_t>(i) + 2], d = pos[static_cast<size_t>(i) + 3];
    return 0.5f * ((-1.0f * a + 3.0f * b - 3.0f * c + d) * (u * u * u) +
                   (2.0f * a - 5.0f * b + 4.0f * c - d) * (u * u) + (-1.0f * a + c) * u + 2.0f * b);
}

}  // namespace fern::host
