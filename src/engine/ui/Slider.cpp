/*
 * Keeps a value within a range and mirrors it in the anchors of the fill and handle rects. A
 * change of value or range clamps value_, places the rects and then raises the event, so listeners
 * find the rects up to date. A press or drag becomes a fraction along the area the handle or fill
 * moves in, then a value through setNormalizedValue.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"

namespace fern {

namespace {
void setAxis(Vector2& v, int axis, float value) {
    (axis == 0 ? v.x : v.y) = value;
}
float getAxis(Vector2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}
}  // namespace

Slider::Slider() = default;

int Slider::axis() const {
    return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1;
}

bool Slider::reversed() const {
    return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
}

// Takes the bounds in either order: a minimum of 10 and a maximum of 0 clamp to 0..10. NaN and
// infinities become minValue_.
float Slider::clampValue(float v) const {
    if (!std::isfinite(v)) v = minValue_;
    v = std::clamp(v, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
    if (wholeNumbers_) v = std::round(v);
    return v;
}

float Slider::value() const {
    // Clamped on reading too, because scene loading writes value_ directly and it may lie outside
    // the range until awake.
    return clampValue(value_);
}

void Slider::set(float v, bool notify) {
    float before = value();
    value_ = clampValue(v);
    updateVisuals();
    // Compares clamped values: setting 5 on a 0..1 slider already at 1 raises nothing.
    if (notify && value_ != before) onValueChanged_.invoke(value_);
}

void Slider::setMinValue(float v) {
    if (!std::isfinite(v) || v == minValue_) return;
    float before = value();
    minValue_ = v;
    rangeChanged(before);
}

void Slider::setMaxValue(float v) {
    if (!std::isfinite(v) || v == maxValue_) return;
    // Read before the bound changes, since value() clamps to the current range. With 8 in 0..10, a
    // new maximum of 5 gives before = 8 and value_ = 5, so the event carries 5.
    float before = value();
    maxValue_ = v;
    rangeChanged(before);
}

void Slider::setWholeNumbers(bool v) {
    if (v == wholeNumbers_) return;
    float before = value();
    wholeNumbers_ = v;
    rangeChanged(before);
}

void Slider::rangeChanged(float before) {
    value_ = clampValue(value_);
    updateVisuals();
    if (value_ != before) onValueChanged_.invoke(value_);
}

float Slider::normalizedValue() const {
    if (minValue_ == maxValue_) return 0.0f;
    // Works for a reversed range as well: minimum 10, maximum 0 and value 4 give -6 / -10 = 0.6.
    return std::clamp((value() - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float v) {
    if (!std::isfinite(v)) return;
    setValue(minValue_ + (maxValue_ - minValue_) * std::clamp(v, 0.0f, 1.0f));
}

void Slider::setDirection(Direction direction) {
    direction_ = direction;
    updateVisuals();
}

void Slider::setFillRect(RectTransform* rect) {
    fillRect_ = rect;
    updateVisuals();
}

void Slider::setHandleRect(RectTransform* rect) {
    handleRect_ = rect;
    updateVisuals();
}

void Slider::awake() {
    value_ = clampValue(value_);
    updateVisuals();
}

void Slider::updateVisuals() {
    float n = normalizedValue();
    int a = axis();
    if (RectTransform* fill = fillRect_.get()) {
        // Only the slider's axis is narrowed; the other keeps the full 0..1. At n = 0.3 the fill
        // spans 0..0.3, or 0.7..1 when reversed.
        Vector2 lo{0, 0}, hi{1, 1};
        if (reversed())
            setAxis(lo, a, 1.0f - n);
        else
            setAxis(hi, a, n);
        fill->setAnchorMin(lo);
        fill->setAnchorMax(hi);
    }
    if (RectTransform* handle = handleRect_.get()) {
        Vector2 lo{0, 0}, hi{1, 1};
        float at = reversed() ? 1.0f - n : n;
        setAxis(lo, a, at);
        setAxis(hi, a, at);
        handle->setAnchorMin(lo);
        handle->setAnchorMax(hi);
    }
}

void Slider::updateDrag(const PointerEventData& event) {
    RectTransform* area = nullptr;
    // The parent is measured, not the moving rect, because anchors are fractions of the parent.
    // The handle comes first, then the fill, then the slider's own rect.
    for (RectTransform* moving : {handleRect_.get(), fillRect_.get()}) {
        if (moving && moving->parent() && moving->parent()->isRectTransform()) {
            area = static_cast<RectTransform*>(moving->parent());
            break;
        }
    }
    if (!area) area = sceneObject()->rectTransform();
    if (!area) return;
    Vector2 local;
    std::optional<Ray> ray;
    if (event.eventCamera)
        ray = event.eventCamera->screenPointToRay(Vector3(event.position.x, event.position.y, 0));
    if (!area->screenPointToLocalPoint(event.position, ray ? &*ray : nullptr, local)) return;
    Rect r = area->rect();
    float size = getAxis({r.width, r.height}, axis());
    // The negated test also turns away a NaN size, which size <= 0 would let through to the
    // division.
    if (!(size > 0.0f)) return;
    // Measured from the rect's lower edge: with r.x = -100 and a width of 200, a pointer at 50
    // gives 150 / 200 = 0.75, or 0.25 when reversed.
    float t = (getAxis(local, axis()) - getAxis({r.x, r.y}, axis())) / size;
    t = std::clamp(t, 0.0f, 1.0f);
    setNormalizedValue(reversed() ? 1.0f - t : t);
}

void Slider::onPointerDown(PointerEventData& event) {
    Selectable::onPointerDown(event);
    if (event.button != PointerButton::Left || !isInteractable()) return;
    updateDrag(event);
}

void Slider::onDrag(PointerEventData& event) {
    if (event.button != PointerButton::Left || !isInteractable()) return;
    updateDrag(event);
}

}  // namespace fern
