#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/text/ChangeNotice.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UIVertex.h"

namespace fern {

class Canvas;
class Mesh;
class RectTransform;

// Something a canvas draws: a colour, an optional material, whether pointers hit it, and the renderer tint
// that cross-fades animate. The colour drawn is color() times the renderer tint. Fades run on the scaled
// clock, or on the unscaled one with ignoreTimeScale (so they play while the game is paused with timeScale
// 0); they are computed from the clock when read, so a fade costs nothing per frame. changed() is raised
// whenever what is drawn must be rebuilt.
class Graphic : public Component, public PointerHandler {
public:
    FERN_OBJECT(Graphic, Component)

    ~Graphic() override;
    // A graphic is the target of hits only; the widgets beside it take the entries.
    uint16_t pointerEntries() const override { return 0; }

    Color color() const { return color_; }
    void setColor(Color color);
    // The colour's alpha.
    float alpha() const { return color_.a; }
    void setAlpha(float alpha);
    Material* material() const { return material_.get(); }
    void setMaterial(Material* material);
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool value) { raycastTarget_ = value; }
    // What the graphic samples; none by default.
    virtual Texture* mainTexture() const { return nullptr; }
    // The geometry of a graphic that makes its own (lines on a canvas, shapes): vertices in the graphic's
    // local space (its rect's coordinates), as triangles or one strip, coloured per vertex (the device tints
    // them with the displayed colour). False when there is nothing to draw.
    virtual bool canvasGeometry(Mesh& /*out*/) { return false; }

    // The material the canvas draws the graphic with: material() after the graphic's own modification.
    Material* materialForRendering() { return modifiedMaterial(material()); }
    // A graphic's chance to change the material it draws with; the base makes the masking step.
    virtual Material* modifiedMaterial(Material* base) { return maskingStep(base); }
    // How many enabled masks sit on the objects above the graphic's own.
    int maskDepth() const;

    // The nearest enabled canvas on this object or above it.
    Canvas* canvas() const;
    RectTransform* rectTransform() const;

    // The renderer tint, with any running fade applied at the current time.
    Color canvasRendererColor() const;
    void setCanvasRendererColor(Color color);
    // color() times the renderer tint.
    Color displayedColor() const;
    bool isFading() const;

    // Fades the renderer tint to `target` over `duration` seconds; with useAlpha false the alpha stays, with
    // useRGB false the colour stays. A duration at or below zero sets it at once.
    void crossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha,
                        bool useRGB = true);
    void crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

    // The triangles the canvas draws for this graphic: what populateMesh makes, then rewritten by every
    // enabled mesh modifier on the object, in component order.
    void rebuildVertices(std::vector<UIVertex>& triangles);

    ChangeNotice& changed() { return changed_; }
    void setVerticesDirty() { changed_.raise(); }

protected:
    Graphic();

    // The graphic's own triangles; the base draws its rect as one quad in its colour, the first texture
    // coordinate spanning 0..1 (two triangles: bottom-left, top-left, top-right and top-right,
    // bottom-right, bottom-left).
    virtual void populateMesh(std::vector<UIVertex>& triangles);

    // The masking step: below n masks the graphic draws with a copy of `base` that passes only where all n
    // masks wrote the stencil ("_Stencil" and "_StencilReadMask" 2^n - 1, "_StencilComp" 3, equal), valid
    // until the next call. Not masked, a mask's own graphic (its mask writes the stencil), or without a
    // material of its own (the canvas's default material then masks): `base` itself.
    Material* maskingStep(Material* base);

private:
    struct Fade {
        Color from;
        Color to;
        double start = 0;
        float duration = 0;
        bool unscaled = false;
    };
    static double clock(bool unscaled);

    Color color_ = Color::white();
    Ref<Material> material_;
    bool raycastTarget_ = true;
    mutable Color tint_ = Color::white();
    mutable bool fading_ = false;
    Fade fade_;
    ChangeNotice changed_;
    std::unique_ptr<Material> maskMaterial_;
};

}  // namespace fern
