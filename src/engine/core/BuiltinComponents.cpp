#include "engine/core/BuiltinComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"

namespace fern {

void registerBuiltinComponents() {
    ComponentRegistry::add<Transform>("Transform")
        .property("localPosition", &Transform::localPosition, &Transform::setLocalPosition)
        .property("localRotation", &Transform::localRotation, &Transform::setLocalRotation)
        .property("localScale", &Transform::localScale, &Transform::setLocalScale);
    // Redeclares the Transform fields to fix the order they are applied in: the layout first, then a local
    // position (laid out in the final rect), then an anchored position, which wins over the local x and y.
    // So a scene may give either, or both for a z, and a clone keeps its original's anchored position.
    ComponentRegistry::add<RectTransform>("RectTransform")
        .property("anchorMin", &RectTransform::anchorMin, &RectTransform::setAnchorMin)
        .property("anchorMax", &RectTransform::anchorMax, &RectTransform::setAnchorMax)
        .property("pivot", &RectTransform::pivot, &RectTransform::setPivot)
        .property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::setSizeDelta)
        .property("localPosition", &Transform::localPosition, &Transform::setLocalPosition)
        .property("localRotation", &Transform::localRotation, &Transform::setLocalRotation)
        .property("localScale", &Transform::localScale, &Transform::setLocalScale)
        .property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::setAnchoredPosition);
}

}  // namespace fern
