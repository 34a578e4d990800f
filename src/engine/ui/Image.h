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

    Image();

    Sprite* sprite() const { return sprite_.get(); }
    void setSprite(Sprite* sprite);
    Type imageType() const { return type_; }
    void setImageType(Type type);
    // Clamped to 0..1.
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount);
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
