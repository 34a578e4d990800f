/*
 * Sanitizes a sprite's rectangle, border and scale once at construction, and converts the
 * rectangle to texture coordinates on request.
 */
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cmath>

namespace fern {

namespace {
float finiteOr(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}
}  // namespace

// Non-finite rectangle and border numbers become 0, negative sizes and borders too; an unusable
// pixelsPerUnit becomes 100.
Sprite::Sprite(Texture* texture, Rect rect, Vector4 border, float pixelsPerUnit, std::string name)
    : texture_(texture),
      border_{std::max(0.0f, finiteOr(border.x, 0)), std::max(0.0f, finiteOr(border.y, 0)),
              std::max(0.0f, finiteOr(border.z, 0)), std::max(0.0f, finiteOr(border.w, 0))},
      pixelsPerUnit_(pixelsPerUnit > 0.0f && std::isfinite(pixelsPerUnit) ? pixelsPerUnit : 100.0f) {
    setName(std::move(name));
    float x = finiteOr(rect.x, 0), y = finiteOr(rect.y, 0);
    float w = std::max(0.0f, finiteOr(rect.width, 0)), h = std::max(0.0f, finiteOr(rect.height, 0));
    if (texture) {
        float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
        // The corner is clamped first because the room left for the size depends on it: on a
        // texture 64 wide, x = 50 and width 30 end as 50 and 14.
        x = std::clamp(x, 0.0f, tw);
        y = std::clamp(y, 0.0f, th);
        w = std::min(w, tw - x);
        h = std::min(h, th - y);
    }
    rect_ = {x, y, w, h};
}

Rect Sprite::uvRect() const {
    Texture* t = texture_.get();
    if (!t || t->width() <= 0 || t->height() <= 0) return {};
    float tw = static_cast<float>(t->width()), th = static_cast<float>(t->height());
    return {rect_.x / tw, rect_.y / th, rect_.width / tw, rect_.height / th};
}

}  // namespace fern
