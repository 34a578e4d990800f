/*
 * Keeps a reference stroke's points and swaps them for their normalised form once EndPoints is
 * called.
 */
#include "host/input/GestureTemplate.h"

#include <utility>

#include "host/input/GestureNormalizer.h"

namespace fern::host {

GestureTemplate::GestureTemplate(std::string id, std::vector<Vector2> pts)
    : templateId(std::move(id)), points(std::move(pts)) {
    setName(templateId);
}

void GestureTemplate::EndPoints() {
    std::vector<Vector2> normalised;
    // The result goes to a separate list because Apply reads points, and a refused stroke must
    // keep them.
    if (GestureNormalizer::Apply(points, GestureNormalizer::SAMPLING_RESOLUTION, normalised))
        points = std::move(normalised);
}

Vector2 GestureTemplate::GetPoint(int i) const {
    if (i < 0 || i >= PointCount()) return Vector2();
    return points[static_cast<size_t>(i)];
}

}  // namespace fern::host
