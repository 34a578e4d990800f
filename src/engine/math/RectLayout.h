#pragma once

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace fern {

// The 2-D maths of a UI rectangle inside its parent. Everything is in the parent's local space, whose origin
// is the parent's pivot (so parentRect is the parent's own rect, e.g. (-pivot * size, size)).
struct RectLayoutInput {
    Rect parentRect;
    Vector2 anchorMin;
    Vector2 anchorMax;
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta;
};

struct RectLayoutResult {
    Rect rect;              // own rect in own local space: (-pivot * size, size)
    Vector2 localPosition;  // own pivot's position in the parent's local space
};

// size = (anchorMax - anchorMin) * parentSize + sizeDelta;
// localPosition = parentRect.min + lerp(anchorMin, anchorMax, pivot) * parentSize + anchoredPosition.
RectLayoutResult computeRectLayout(const RectLayoutInput& in);

// The size delta that gives `size` along one axis under the current anchors.
float sizeDeltaForSize(float size, float anchorMin, float anchorMax, float parentSize);

// The anchored position that puts the pivot at localPosition (the inverse of computeRectLayout's position).
Vector2 anchoredPositionForLocalPosition(const RectLayoutInput& in, Vector2 localPosition);

}  // namespace fern
