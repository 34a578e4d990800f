#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace fern {

// A graphic that draws a sprite: whole (Simple), nine-sliced by its border (Sliced), repeated (Tiled) or
// partly (Filled, by fillAmount). Without a sprite it draws a plain rectangle in its colour.
class Image : public Graphic {
public:
    FERN_OBJECT(Image, Graphic)

    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    // How a filled image grows with fillAmount: along x or y, or as a sweep about a corner (90), the middle
    // of an edge (180) or the centre (360).
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

    Image();

    Sprite* sprite() const { return sprite_.get(); }
    void setSprite(Sprite* sprite);
    Type imageType() const { return type_; }
    void setImageType(Type type);
    // Clamped to 0..1.
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount);
    FillMethod fillMethod() const { return fillMethod_; }
    void setFillMethod(FillMethod method);
    // Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial90, the corner:
    // 0 bottom left, 1 top left, 2 top right, 3 bottom right. Radial180, the edge: 0 bottom, 1 left, 2 top,
    // 3 right. Radial360, the direction from the centre: 0 down, 1 right, 2 up, 3 left. Wrapped into range.
    int fillOrigin() const { return fillOrigin_; }
    void setFillOrigin(int origin);
    // Which way a radial fill sweeps from its origin.
    bool fillClockwise() const { return fillClockwise_; }
    void setFillClockwise(bool clockwise);
    bool preserveAspect() const { return preserveAspect_; }
    void setPreserveAspect(bool value);
    Texture* mainTexture() const override;
    // Sizes the rect to the sprite's pixel size (nothing without a sprite).
    void setNativeSize();

    // Scene loading fills it.
    Type type_ = Type::Simple;

private:
    Ref<Sprite> sprite_;
    float fillAmount_ = 1.0f;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
};

// A graphic that draws a texture's uvRect.
class RawImage : public Graphic {
public:
    FERN_OBJECT(RawImage, Graphic)

    RawImage();

    Texture* texture() const { return texture_.get(); }
    void setTexture(Texture* texture);
    Rect uvRect() const { return uvRect_; }
    void setUvRect(Rect rect);
    Texture* mainTexture() const override { return texture_.get(); }
    // Sizes the rect to the texture's pixels times the uvRect's size.
    void setNativeSize();

private:
    Ref<Texture> texture_;
    Rect uvRect_{0, 0, 1, 1};
};

}  // namespace fern
