#include "engine/math/RectLayout.h"

namespace fern {

namespace {
// The point of the anchor box the pivot refers to, in the parent's local space. The pivot may lie outside
// [0, 1], so the blend is unclamped.
Vector2 anchorReference(const RectLayoutInput& in) {
    Vector2 parentSize = in.parentRect.size();
    Vector2 blend{Mathf::lerpUnclamped(in.anchorMin.x, in.anchorMax.x, in.pivot.x),
                  Mathf::lerpUnclamped(in.anchorMin.y, in.anchorMax.y, in.pivot.y)};
    return in.parentRect.min() + scale(blend, parentSize);
}
}  // namespace

RectLayoutResult computeRectLayout(const RectLayoutInput& in) {
    Vector2 parentSize = in.parentRect.size();
    Vector2 size = scale(in.anchorMax - in.anchorMin, parentSize) + in.sizeDelta;
    RectLayoutResult out;
    out.rect = Rect(-scale(in.pivot, size), size);
    out.localPosition = anchorReference(in) + in.anchoredPosition;
    return out;
}

float sizeDeltaForSize(float size, float anchorMin, float anchorMax, float parentSize) {
    return size - (anchorMax - anchorMin) * parentSize;
}

Vector2 anchoredPositionForLocalPosition(const RectLayoutInput& in, Vector2 localPosition) {
    return localPosition - anchorReference(in);
}

}  // namespace fern
