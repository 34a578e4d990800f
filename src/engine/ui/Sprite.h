#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector4.h"
#include "engine/render/Texture.h"

namespace fern {

// A rectangle of a texture, in the texture's pixels (x, y from its bottom-left corner), with a border (left,
// bottom, right, top, in pixels) that sliced images keep unstretched.
class Sprite : public Object {
public:
    FERN_OBJECT(Sprite, Object)

    // The rectangle is clipped to the texture; a null texture keeps the rectangle as given.
    Sprite(Texture* texture, Rect rect, Vector4 border = {}, float pixelsPerUnit = 100.0f,
           std::string name = {});

    Texture* texture() const { return texture_.get(); }
    Rect rect() const { return rect_; }
    Vector4 border() const { return border_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // The rectangle in 0..1 texture coordinates (zero without a texture).
    Rect uvRect() const;

private:
    Ref<Texture> texture_;
    Rect rect_;
    Vector4 border_;
    float pixelsPerUnit_;
};

}  // namespace fern
