/*
 * Scrolls a content rect behind a viewport by dragging or by normalized position. Both rects are
 * measured in the viewport's local space, and every move ends in moveContent, which shifts the
 * anchored position and reports the new normalized position. A drag records its start, derives
 * each target from that start, and is corrected by clampOffset during the drag when Clamped or at
 * its end when Elastic.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"

namespace fern {

namespace {
// Returns a reference, so callers can assign to the chosen axis.
float& at(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
}  // namespace

ScrollRect::ScrollRect() = default;

RectTransform* ScrollRect::viewport() const {
    // Without an assigned viewport, the object's own rect serves as the view.
    if (RectTransform* v = viewport_.get()) return v;
    return sceneObject() ? sceneObject()->rectTransform() : nullptr;
}

Rect ScrollRect::viewBounds() const {
    RectTransform* view = viewport();
    return view ? view->rect() : Rect();
}

Rect ScrollRect::contentBounds() const {
    RectTransform* view = viewport();
    RectTransform* content = content_.get();
    if (!view || !content) return {};
    Vector3 corners[4];
    content->getWorldCorners(corners);
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const Vector3& c : corners) {
        // Going through world space accounts for the content's scale and rotation; the result is
        // the axis-aligned box around its four corners.
        Vector3 p = view->inverseTransformPoint(c);
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    return Rect::minMaxRect(minX, minY, maxX, maxY);
}

Vector2 ScrollRect::normalizedPosition() const {
    Rect content = contentBounds();
    Rect view = viewBounds();
    Vector2 out;
    float contentMin[2] = {content.x, content.y};
    float contentSize[2] = {content.width, content.height};
    float viewMin[2] = {view.x, view.y};
    float viewSize[2] = {view.width, view.height};
    for (int a = 0; a < 2; ++a) {
        float room = contentSize[a] - viewSize[a];
        // With nothing to scroll there is no room to divide by, so the position snaps to 0 or 1 by
        // which side of the view's minimum the content starts.
        if (room <= 0.0f)
            at(out, a) = viewMin[a] > contentMin[a] ? 1.0f : 0.0f;
        else
            at(out, a) = (viewMin[a] - contentMin[a]) / room;
    }
    return out;
}

void ScrollRect::setNormalizedPosition(Vector2 position) {
    // Each axis moves on its own, so one call can raise onValueChanged twice.
    setNormalizedAxis(0, position.x);
    setNormalizedAxis(1, position.y);
}

void ScrollRect::setNormalizedAxis(int axis, float value) {
    RectTransform* content = content_.get();
    if (!content || !std::isfinite(value)) return;
    Rect c = contentBounds();
    Rect v = viewBounds();
    float contentMin = axis == 0 ? c.x : c.y;
    float room = axis == 0 ? c.width - v.width : c.height - v.height;
    float viewMin = axis == 0 ? v.x : v.y;
    // Inverts normalizedPosition: with the view starting at 0 and 100 wide, and content 300 wide,
    // room is 200, so value 0.25 puts the content's minimum at -50. The value is not clamped to
    // 0..1.
    float wantMin = viewMin - value * room;
    Vector2 position = content->anchoredPosition();
    at(position, axis) += wantMin - contentMin;
    moveContent(position);
}

void ScrollRect::moveContent(Vector2 anchoredPosition) {
    RectTransform* content = content_.get();
    if (!content) return;
    Vector2 before = content->anchoredPosition();
    // An unchanged position raises no event.
    if (before.x == anchoredPosition.x && before.y == anchoredPosition.y) return;
    content->setAnchoredPosition(anchoredPosition);
    onValueChanged_.invoke(normalizedPosition());
}

// The correction to add once the content has moved by delta, so that it leaves no gap in the view.
// With the view at 0..100 and content at 0..300, a delta of 20 opens a gap at the minimum side and
// returns -20. Axes that do not scroll return 0.
Vector2 ScrollRect::clampOffset(Vector2 delta) const {
    Rect c = contentBounds();
    Rect v = viewBounds();
    Vector2 offset;
    RectTransform* content = content_.get();
    Vector2 pivot = content ? content->pivot() : Vector2{0.5f, 0.5f};
    for (int a = 0; a < 2; ++a) {
        if ((a == 0 && !horizontal_) || (a == 1 && !vertical_)) continue;
        float cMin = (a == 0 ? c.x : c.y) + (a == 0 ? delta.x : delta.y);
        float cSize = a == 0 ? c.width : c.height;
        float vMin = a == 0 ? v.x : v.y;
        float vSize = a == 0 ? v.width : v.height;
        // Content smaller than the view counts as view-sized around its pivot, so it rests at its pivot side.
        float excess = vSize - cSize;
        float p = a == 0 ? pivot.x : pivot.y;
        float cMax = cMin + cSize;
        // Padding makes small content exactly view-sized. Content at 30..70 in a view of 0..100
        // with pivot 1 becomes -30..70, so the offset is 30 and it rests at 60..100, against the
        // maximum edge.
        if (excess > 0.0f) {
            cMin -= excess * p;
            cMax += excess * (1.0f - p);
        }
        // The padded content is at least as large as the view, so at most one side can show a gap.
        if (cMin > vMin)
            at(offset, a) = vMin - cMin;
        else if (cMax < vMin + vSize)
            at(offset, a) = vMin + vSize - cMax;
    }
    return offset;
}

bool ScrollRect::localPointer(const PointerEventData& event, Vector2& out) const {
    RectTransform* view = viewport();
    if (!view) return false;
    std::optional<Ray> ray;
    if (event.eventCamera)
        ray = event.eventCamera->screenPointToRay(Vector3(event.position.x, event.position.y, 0));
    return view->screenPointToLocalPoint(event.position, ray ? &*ray : nullptr, out);
}

void ScrollRect::onBeginDrag(PointerEventData& event) {
    if (event.button != PointerButton::Left || !isActiveAndEnabled() || !content_) return;
    // If the pointer cannot be mapped into the view, no drag starts.
    if (!localPointer(event, pointerStart_)) return;
    contentStart_ = content_->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::onDrag(PointerEventData& event) {
    if (!dragging_ || event.button != PointerButton::Left || !content_) return;
    Vector2 local;
    if (!localPointer(event, local)) return;
    // Measured from the start of the drag in the view's space, which does not move with the
    // content, so steps do not accumulate error. After overshooting a clamped edge, the pointer
    // must come back the same distance before the content follows.
    Vector2 move{horizontal_ ? local.x - pointerStart_.x : 0.0f,
                 vertical_ ? local.y - pointerStart_.y : 0.0f};
    Vector2 target{contentStart_.x + move.x, contentStart_.y + move.y};
    if (movementType_ == MovementType::Clamped) {
        Vector2 now = content_->anchoredPosition();
        // clampOffset measures the content where it is now, so it needs the step from there, not
        // from the drag's start.
        Vector2 offset = clampOffset({target.x - now.x, target.y - now.y});
        target = {target.x + offset.x, target.y + offset.y};
    }
    moveContent(target);
}

void ScrollRect::onEndDrag(PointerEventData& event) {
    if (!dragging_ || event.button != PointerButton::Left) return;
    dragging_ = false;
    if (movementType_ == MovementType::Elastic && content_) {
        // Elastic content may be dragged past its edges; a zero delta measures the gap left, and
        // it is closed in one step.
        Vector2 offset = clampOffset({});
        Vector2 now = content_->anchoredPosition();
        moveContent({now.x + offset.x, now.y + offset.y});
    }
}

}  // namespace fern
