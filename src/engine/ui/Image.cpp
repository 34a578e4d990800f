/*
 * Holds the state of the two textured graphics and tells the canvas when it must rebuild. Setters
 * drop unusable input, normalise the rest and raise the change notice; most return early when the
 * value is the same, so repeated assignments cost no rebuild. The native-size methods go through
 * the rect instead, resizing it along its current anchors before raising the notice.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/RectTransform.h"

namespace fern {

namespace {
// The rect's size along its current anchors, as a widget's native size asks for.
void setRectSize(RectTransform* rt, float width, float height) {
    if (!rt) return;
    rt->setSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, width);
    rt->setSizeWithCurrentAnchors(RectTransform::Axis::Vertical, height);
}
}  // namespace

Image::Image() = default;

void Image::setSprite(Sprite* sprite) {
    if (sprite_.get() == sprite) return;
    sprite_ = sprite;
    setVerticesDirty();
}

void Image::setImageType(Type type) {
    if (type == type_) return;
    type_ = type;
    setVerticesDirty();
}

void Image::setFillAmount(float amount) {
    // NaN would pass through the clamp and never compare equal to the stored value, so it is
    // turned away here.
    if (!std::isfinite(amount)) return;
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount == fillAmount_) return;
    fillAmount_ = amount;
    setVerticesDirty();
}

void Image::setFillMethod(FillMethod method) {
    if (method == fillMethod_) return;
    fillMethod_ = method;
    setVerticesDirty();
}

void Image::setFillOrigin(int origin) {
    // The range follows the fill method in force now, so set the method before the origin.
    const int range = fillMethod_ == FillMethod::Horizontal || fillMethod_ == FillMethod::Vertical ? 2 : 4;
    // The second modulo handles negatives, whose remainder is negative in C++: with range 4, -1
    // gives -1, then 3; with range 2, 5 gives 1.
    origin = ((origin % range) + range) % range;
    if (origin == fillOrigin_) return;
    fillOrigin_ = origin;
    setVerticesDirty();
}

void Image::setFillClockwise(bool clockwise) {
    if (clockwise == fillClockwise_) return;
    fillClockwise_ = clockwise;
    setVerticesDirty();
}

void Image::setPreserveAspect(bool value) {
    if (value == preserveAspect_) return;
    preserveAspect_ = value;
    setVerticesDirty();
}

Texture* Image::mainTexture() const {
    return sprite_ ? sprite_->texture() : nullptr;
}

void Image::setNativeSize() {
    if (!sprite_) return;
    setRectSize(rectTransform(), sprite_->rect().width, sprite_->rect().height);
    setVerticesDirty();
}

RawImage::RawImage() = default;

void RawImage::setTexture(Texture* texture) {
    if (texture_.get() == texture) return;
    texture_ = texture;
    setVerticesDirty();
}

void RawImage::setUvRect(Rect rect) {
    // One non-finite component rejects the whole rect and keeps the old one.
    if (!std::isfinite(rect.x) || !std::isfinite(rect.y) || !std::isfinite(rect.width) ||
        !std::isfinite(rect.height))
        return;
    uvRect_ = rect;
    setVerticesDirty();
}

void RawImage::setNativeSize() {
    if (!texture_) return;
    // A 255-pixel-wide texture with a uvRect width of 0.5 gives 127.5, rounded to 128.
    setRectSize(rectTransform(), std::round(texture_->width() * uvRect_.width),
                std::round(texture_->height() * uvRect_.height));
    setVerticesDirty();
}

}  // namespace fern
