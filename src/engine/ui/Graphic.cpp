/*
 * Multiplies a graphic's own colour by a separately fading tint, finds its canvas and derives the
 * masked variant of a material. No update steps a fade: crossFadeColor() records its ends and
 * start time in fade_, and canvasRendererColor() computes the tint when asked, storing the end
 * colour and clearing fading_ once the time is up.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Mask.h"

namespace fern {

Graphic::Graphic() = default;
Graphic::~Graphic() = default;

void Graphic::setColor(Color color) {
    if (color == color_) return;
    color_ = color;
    setVerticesDirty();
}

void Graphic::setAlpha(float alpha) {
    Color c = color_;
    c.a = alpha;
    setColor(c);
}

void Graphic::setMaterial(Material* material) {
    if (material_.get() == material) return;
    material_ = material;
    setVerticesDirty();
}

Canvas* Graphic::canvas() const {
    SceneObject* owner = sceneObject();
    if (!owner) return nullptr;
    // Starts at the graphic's own object, so a canvas beside it counts, unlike in
    // Canvas::parentCanvas().
    for (Transform* t = owner->transform(); t; t = t->parent()) {
        auto* c = t->sceneObject()->getComponent<Canvas>();
        if (c && c->enabled()) return c;
    }
    return nullptr;
}

RectTransform* Graphic::rectTransform() const {
    return sceneObject() ? sceneObject()->rectTransform() : nullptr;
}

double Graphic::clock(bool unscaled) {
    Engine* engine = Engine::current();
    if (!engine) return 0.0;
    return unscaled ? engine->time().exactUnscaledTime() : engine->time().exactTime();
}

Color Graphic::canvasRendererColor() const {
    if (!fading_) return tint_;
    // Subtracted in double and narrowed only afterwards, so short fades stay smooth when the clock
    // has run for long.
    double elapsed = clock(fade_.unscaled) - fade_.start;
    float t = fade_.duration > 0.0f ? static_cast<float>(elapsed / fade_.duration) : 1.0f;
    if (t >= 1.0f) {
        tint_ = fade_.to;
        fading_ = false;
        return tint_;
    }
    // Fading alpha from 1 to 0 over 2 seconds gives 0.75 after half a second. The lower bound
    // holds the start colour if the clock reads earlier than the start, as it does when it falls
    // back to 0 without an engine.
    return fade_.from + (fade_.to - fade_.from) * std::max(t, 0.0f);
}

void Graphic::setCanvasRendererColor(Color color) {
    // Ends a running fade, which would otherwise keep overriding the new tint on the next read.
    fading_ = false;
    tint_ = color;
    setVerticesDirty();
}

Color Graphic::displayedColor() const {
    return color_ * canvasRendererColor();
}

bool Graphic::isFading() const {
    // Called for its side effect: a fade whose time is up is settled here, so fading_ is current
    // when returned.
    canvasRendererColor();
    return fading_;
}

void Graphic::crossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB) {
    // Read before fade_ is overwritten, so a fade that interrupts another starts from the colour
    // shown at that moment.
    Color current = canvasRendererColor();
    if (!useRGB && !useAlpha) return;
    Color to = current;
    if (useRGB) {
        to.r = target.r;
        to.g = target.g;
        to.b = target.b;
    }
    if (useAlpha) to.a = target.a;
    // Zero, negative and NaN durations apply at once, as does an infinite one, which would never
    // finish.
    if (!(duration > 0.0f) || !std::isfinite(duration) || to == current) {
        setCanvasRendererColor(to);
        return;
    }
    fade_ = {current, to, clock(ignoreTimeScale), duration, ignoreTimeScale};
    tint_ = current;
    fading_ = true;
    setVerticesDirty();
}

int Graphic::maskDepth() const {
    SceneObject* owner = sceneObject();
    if (!owner) return 0;
    int depth = 0;
    // Counts from the parent up, so a mask on the graphic's own object does not add to its depth.
    for (Transform* t = owner->transform()->parent(); t; t = t->parent()) {
        auto* mask = t->sceneObject()->getComponent<Mask>();
        if (mask && mask->maskEnabled()) ++depth;
    }
    return depth;
}

Material* Graphic::maskingStep(Material* base) {
    int depth = maskDepth();
    if (!base || depth == 0) return base;
    auto* own = sceneObject()->getComponent<Mask>();
    // A graphic that is itself an enabled mask keeps the base material, even below other masks.
    if (own && own->maskEnabled()) return base;
    // A fresh copy on every call, so the variant never lags behind changes to the base material.
    const int bits = depth >= 8 ? 0xff : (1 << depth) - 1;
    maskMaterial_ = Material::copyOf(*base, base->name() + " (Masked)");
    // One bit per enclosing mask: depth 3 gives 7, and from depth 8 on the value stays at 255. The
    // same bits serve as the read mask below.
    maskMaterial_->setInt("_Stencil", bits);
    maskMaterial_->setInt("_StencilComp", 3);
    maskMaterial_->setInt("_StencilReadMask", bits);
    // maskMaterial_ holds the copy and the next masked call replaces it, so fetch the pointer anew
    // instead of keeping it.
    return maskMaterial_.get();
}

void Graphic::crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    // The black is a filler: with useRGB false only the alpha is read.
    crossFadeColor(Color(0, 0, 0, alpha), duration, ignoreTimeScale, true, false);
}

}  // namespace fern
