/*
 * Turns the canvas's pixel size into a scale factor and hands it to the canvas on the same object.
 * Enabling, each update and each accepted setting end in apply(), which calls setScaleFactor()
 * only when the factor differs, so an unchanged screen causes no extra layout from here.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace fern {

void CanvasScaler::onEnable() {
    apply();
}

void CanvasScaler::update() {
    apply();
}

void CanvasScaler::setUiScaleMode(ScaleMode mode) {
    scaleMode_ = mode;
    apply();
}

void CanvasScaler::setScaleFactor(float factor) {
    if (!(factor > 0.0f) || !std::isfinite(factor)) {
        Log::warning("CanvasScaler.scaleFactor must be above zero (" + std::to_string(factor) + " refused)");
        return;
    }
    scaleFactor_ = factor;
    apply();
}

void CanvasScaler::setReferenceResolution(Vector2 resolution) {
    if (!std::isfinite(resolution.x) || !std::isfinite(resolution.y)) return;
    // The lower bound keeps the ratios in computeScaleFactor() finite and positive, as its
    // division and logarithms need.
    reference_ = {std::max(resolution.x, 0.00001f), std::max(resolution.y, 0.00001f)};
    apply();
}

void CanvasScaler::setScreenMatchMode(ScreenMatchMode mode) {
    matchMode_ = mode;
    apply();
}

void CanvasScaler::setMatchWidthOrHeight(float match) {
    if (!std::isfinite(match)) return;
    match_ = std::clamp(match, 0.0f, 1.0f);
    apply();
}

float CanvasScaler::computeScaleFactor(Vector2 pixels) const {
    if (scaleMode_ == ScaleMode::ConstantPixelSize) return scaleFactor_;
    // A canvas without pixels has no usable ratio, and log2 of zero is minus infinity.
    if (!(pixels.x > 0.0f) || !(pixels.y > 0.0f)) return 1.0f;
    float ratioW = pixels.x / reference_.x;
    float ratioH = pixels.y / reference_.y;
    switch (matchMode_) {
        case ScreenMatchMode::Expand:
            return std::min(ratioW, ratioH);
        case ScreenMatchMode::Shrink:
            return std::max(ratioW, ratioH);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    float logW = std::log2(ratioW);
    float logH = std::log2(ratioH);
    // Blends exponents, not ratios: ratios of 4 and 1 with a match of 0.5 have logarithms 2 and 0,
    // giving 2 ^ 1 = 2, where a plain average would give 2.5.
    return std::exp2(logW + (logH - logW) * match_);
}

void CanvasScaler::apply() {
    Canvas* canvas = getComponent<Canvas>();
    // Nested canvases take their root's factor and world-space ones are not laid out over the
    // screen, so neither gets one here.
    if (!canvas || !canvas->isRootCanvas() || canvas->ownRenderMode() == RenderMode::WorldSpace) return;
    float factor = computeScaleFactor(canvas->pixelSize());
    if (factor > 0.0f && std::isfinite(factor) && factor != canvas->scaleFactor())
        canvas->setScaleFactor(factor);
}

}  // namespace fern
