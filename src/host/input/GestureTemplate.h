#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector2.h"

namespace fern::host {

// A reference stroke for the recognizer: an identifier and, once finished, 32 normalised points. Stored as a
// named asset of type "gesturetemplate" in asset bundles (GestureTemplateCodec.h).
class GestureTemplate : public Object {
public:
    FERN_OBJECT(GestureTemplate, Object)

    // The identifier of a template loaded without one.
    static constexpr const char* kNoTemplateId = "0";

    GestureTemplate() = default;
    GestureTemplate(std::string id, std::vector<Vector2> points);

    void BeginPoints() { points.clear(); }
    void AddPoint(Vector2 p) { points.push_back(p); }
    // Normalises the points gathered since BeginPoints (GestureNormalizer::Apply to 32 points). Points that
    // all coincide stay as they are (the normaliser logs it).
    void EndPoints();
    // Out of range: the zero vector.
    Vector2 GetPoint(int i) const;
    int PointCount() const { return static_cast<int>(points.size()); }
    const std::string& TemplateID() const { return templateId; }
    const std::vector<Vector2>& Points() const { return points; }

    std::string templateId = kNoTemplateId;
    std::vector<Vector2> points;
};

}  // namespace fern::host
