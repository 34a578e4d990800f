#pragma once

#include "engine/core/Transform.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/RectLayout.h"
#include "engine/math/Vector2.h"

namespace fern {

// The transform of a UI object: a rectangle laid out inside the parent's rect (a root, or a child of a plain
// Transform, lays out in a zero rect). Its local x and y follow from anchors, pivot, anchored position and
// size delta; a change of the parent's rect moves and resizes it on the next read.
class RectTransform : public Transform {
public:
    FERN_OBJECT(RectTransform, Transform)

    enum class Axis { Horizontal = 0, Vertical = 1 };

    RectTransform();

    Vector2 anchorMin() const { return anchorMin_; }
    void setAnchorMin(Vector2 v);
    Vector2 anchorMax() const { return anchorMax_; }
    void setAnchorMax(Vector2 v);
    Vector2 pivot() const { return pivot_; }
    void setPivot(Vector2 v);
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    void setAnchoredPosition(Vector2 v);
    Vector2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(Vector2 v);
    // The lower-left and upper-right corners relative to the anchors.
    Vector2 offsetMin() const;
    void setOffsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void setOffsetMax(Vector2 v);

    // Own rectangle in own local space: (-pivot * size, size).
    Rect rect() const;
    // The rect of the parent RectTransform, or a zero rect.
    Rect parentRect() const;
    void setSizeWithCurrentAnchors(Axis axis, float size);
    // World positions of the corners: lower left, upper left, upper right, lower right.
    void getWorldCorners(Vector3 out[4]) const;

    // The point in this rect's local space under a screen point. With a ray (from a camera) the ray meets the
    // rect's plane; without one the screen point is taken as a world point (an overlay canvas, whose units
    // are pixels) and projected along z. False when the ray misses the plane.
    bool screenPointToLocalPoint(Vector2 screen, const Ray* ray, Vector2& out) const;

protected:
    void updateLayout() override;
    void localPositionAssigned() override;
    void parentChanged(bool worldPositionStays) override;

private:
    RectLayoutInput layoutInput() const { return layoutInput(parentRect()); }
    RectLayoutInput layoutInput(Rect parent) const;
    void layoutChanged(bool rectChanged);
    void relayoutChildren();

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_;
    Vector2 sizeDelta_{100.0f, 100.0f};
    // rect() is read far more often than it changes (every graphic reads it every frame): it is kept with the
    // parent rect it was computed from, and computed again when this transform's layout values changed or
    // the parent's rect differs.
    mutable Rect rect_;
    mutable Rect rectParent_;
    mutable bool rectValid_ = false;
};

}  // namespace fern
