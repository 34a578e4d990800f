/*
 * Turns anchors, pivot, anchored position and size delta into a local position and a rectangle,
 * both worked out lazily. The setters store their value and go through layoutChanged(), which
 * marks the position stale, drops the cached rect and, where the rect may differ, marks the
 * children for layout too. updateLayout() later derives local x and y from the layout values,
 * while localPositionAssigned() goes the other way and derives the anchored position from a local
 * position set directly.
 */
#include "engine/core/RectTransform.h"

#include <cmath>

namespace fern {

RectTransform::RectTransform() {
    isRect_ = true;
    layoutDirty_ = true;
}

Rect RectTransform::parentRect() const {
    Transform* p = parent();
    return p && p->isRectTransform() ? static_cast<RectTransform*>(p)->rect() : Rect();
}

RectLayoutInput RectTransform::layoutInput(Rect parent) const {
    RectLayoutInput in;
    in.parentRect = parent;
    in.anchorMin = anchorMin_;
    in.anchorMax = anchorMax_;
    in.pivot = pivot_;
    in.anchoredPosition = anchoredPosition_;
    in.sizeDelta = sizeDelta_;
    return in;
}

Rect RectTransform::rect() const {
    const Rect parent = parentRect();
    // parentRect() asks the parent's rect(), which checks its own parent in turn, so a change
    // higher up is noticed here even though relayoutChildren() leaves rectValid_ alone.
    if (!rectValid_ || !(parent == rectParent_)) {
        rect_ = computeRectLayout(layoutInput(parent)).rect;
        rectParent_ = parent;
        rectValid_ = true;
    }
    return rect_;
}

void RectTransform::updateLayout() {
    Vector2 p = computeRectLayout(layoutInput()).localPosition;
    localPosition_.x = p.x;
    localPosition_.y = p.y;
    layoutDirty_ = false;
}

void RectTransform::localPositionAssigned() {
    anchoredPosition_ = anchoredPositionForLocalPosition(layoutInput(), Vector2(localPosition_));
    layoutDirty_ = false;
}

void RectTransform::parentChanged(bool worldPositionStays) {
    // Keeping the world pose keeps the local position just computed; otherwise the layout values are kept and
    // the position follows from the new parent's rect.
    if (worldPositionStays)
        localPositionAssigned();
    else
        layoutDirty_ = true;
    // Needed in both cases: with stretched anchors the new parent can give this rect another size,
    // and the children are placed inside it.
    relayoutChildren();
}

// Pass false when just the anchored position changed: the rect is relative to the pivot, so it
// stays the same and the children keep their layout.
void RectTransform::layoutChanged(bool rectChanged) {
    layoutDirty_ = true;
    rectValid_ = false;
    invalidateWorld();
    if (rectChanged) relayoutChildren();
}

void RectTransform::relayoutChildren() {
    for (Transform* child : children_) {
        // The walk stops at a plain Transform, because rect transforms below it lay out in a zero
        // rect whatever happens up here.
        if (!child->isRectTransform()) continue;
        auto* rt = static_cast<RectTransform*>(child);
        rt->layoutDirty_ = true;
        rt->invalidateWorld();
        rt->relayoutChildren();
    }
}

void RectTransform::setAnchorMin(Vector2 v) {
    anchorMin_ = v;
    layoutChanged(true);
}

void RectTransform::setAnchorMax(Vector2 v) {
    anchorMax_ = v;
    layoutChanged(true);
}

void RectTransform::setPivot(Vector2 v) {
    pivot_ = v;
    layoutChanged(true);
}

void RectTransform::setAnchoredPosition(Vector2 v) {
    anchoredPosition_ = v;
    layoutChanged(false);
}

void RectTransform::setSizeDelta(Vector2 v) {
    sizeDelta_ = v;
    layoutChanged(true);
}

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition_ - scale(sizeDelta_, pivot_);
}

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition_ + scale(sizeDelta_, Vector2::one() - pivot_);
}

void RectTransform::setOffsetMin(Vector2 v) {
    // Growing by the offset and shifting by the pivot's remainder keeps the upper-right corner
    // still. From size delta 100, pivot 0.5 and position 0, setting x to -70 gives offset -20,
    // size 120 and position -10, so offsetMax stays 50.
    Vector2 offset = v - offsetMin();
    sizeDelta_ -= offset;
    anchoredPosition_ += scale(offset, Vector2::one() - pivot_);
    layoutChanged(true);
}

void RectTransform::setOffsetMax(Vector2 v) {
    Vector2 offset = v - offsetMax();
    sizeDelta_ += offset;
    anchoredPosition_ += scale(offset, pivot_);
    layoutChanged(true);
}

void RectTransform::setSizeWithCurrentAnchors(Axis axis, float size) {
    Rect parent = parentRect();
    if (axis == Axis::Horizontal)
        sizeDelta_.x = sizeDeltaForSize(size, anchorMin_.x, anchorMax_.x, parent.width);
    else
        sizeDelta_.y = sizeDeltaForSize(size, anchorMin_.y, anchorMax_.y, parent.height);
    layoutChanged(true);
}

void RectTransform::getWorldCorners(Vector3 out[4]) const {
    Rect r = rect();
    out[0] = transformPoint({r.xMin(), r.yMin(), 0.0f});
    out[1] = transformPoint({r.xMin(), r.yMax(), 0.0f});
    out[2] = transformPoint({r.xMax(), r.yMax(), 0.0f});
    out[3] = transformPoint({r.xMax(), r.yMin(), 0.0f});
}

bool RectTransform::screenPointToLocalPoint(Vector2 screen, const Ray* ray, Vector2& out) const {
    Plane plane(forward(), position());
    // Without a camera the screen point is a world point looked at along z, from either side of the plane.
    Ray along = ray ? *ray : Ray(Vector3(screen.x, screen.y, 0.0f), Vector3::forward());
    float facing = dot(along.direction, plane.normal);
    // A plane seen edge-on has no point under the screen point (nor one far enough to trust).
    if (std::fabs(facing) < 1e-6f) return false;
    // Signed distance along the ray: with the plane at z = 5, its normal along +z and the ray
    // starting at z = 0, it is -(-5) / 1 = 5.
    float enter = -plane.getDistanceToPoint(along.origin) / facing;
    // A camera must not hit what lies behind it, whereas the overlay case accepts either
    // direction.
    if (ray && enter < 0.0f) return false;
    out = Vector2(inverseTransformPoint(along.getPoint(enter)));
    return true;
}

}  // namespace fern
