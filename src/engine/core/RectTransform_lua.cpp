/*
 * Exposes RectTransform to Lua: the layout values as read-write properties, the computed rect as a
 * property without a setter, and two methods that adapt arguments or results to script use.
 */
#include <stdexcept>
#include <vector>

#include "engine/core/RectTransform.h"
#include "engine/lua/Class.h"
#include "engine/lua/EngineBindings.h"

namespace fern::lua {

void bindRectTransform(lua_State* L) {
    using R = RectTransform;
    Class<R>(L, "RectTransform")
        .base<Transform>()
        .property("anchoredPosition", &R::anchoredPosition, &R::setAnchoredPosition)
        .property("sizeDelta", &R::sizeDelta, &R::setSizeDelta)
        .property("anchorMin", &R::anchorMin, &R::setAnchorMin)
        .property("anchorMax", &R::anchorMax, &R::setAnchorMax)
        .property("pivot", &R::pivot, &R::setPivot)
        .property("offsetMin", &R::offsetMin, &R::setOffsetMin)
        .property("offsetMax", &R::offsetMax, &R::setOffsetMax)
        .property("rect", &R::rect)
        .method(
            "SetSizeWithCurrentAnchors",
            [](R& r, int axis, float size) {
                // Checked before the cast because setSizeWithCurrentAnchors() takes whatever is
                // not Horizontal as vertical: an axis of 2 would quietly change the height.
                if (axis != static_cast<int>(R::Axis::Horizontal) &&
                    axis != static_cast<int>(R::Axis::Vertical))
                    throw std::runtime_error(
                        "RectTransform.SetSizeWithCurrentAnchors: axis must be RectTransform.Axis.Horizontal "
                        "or RectTransform.Axis.Vertical");
                r.setSizeWithCurrentAnchors(static_cast<R::Axis>(axis), size);
            })
        // Lower left, upper left, upper right, lower right, in world space.
        .method("GetWorldCorners", [](const R& r) {
            // The corners are copied into a vector since a local array cannot be returned by
            // value.
            Vector3 corners[4];
            r.getWorldCorners(corners);
            return std::vector<Vector3>(corners, corners + 4);
        });
    // These are the values 0 and 1 that the axis check above accepts.
    Enum(L, "RectTransform.Axis")
        .value("Horizontal", R::Axis::Horizontal)
        .value("Vertical", R::Axis::Vertical);
}

}  // namespace fern::lua
