#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

namespace fern {

class Camera;
class Graphic;

// Clips the graphics below it to its object's rect; its own graphic draws only with showMaskGraphic. Pointer
// hits outside the rect do not reach what it clips.
class Mask : public Component {
public:
    FERN_OBJECT(Mask, Component)

    Mask();

    bool showMaskGraphic() const { return showMaskGraphic_; }
    void setShowMaskGraphic(bool value) { showMaskGraphic_ = value; }
    // Enabled, on an active object, with a graphic to clip by.
    bool maskEnabled() const;
    Graphic* graphic() const;
    // Whether a screen point (seen through camera, or null for an overlay) falls inside the rect.
    bool isRaycastLocationValid(Vector2 screenPoint, Camera* camera) const;
    // Whether `graphic` is clipped by an active mask above it (or on its own object) and the point lies
    // outside one of them.
    static bool clipsAway(const Graphic& graphic, Vector2 screenPoint, Camera* camera);

    bool showMaskGraphic_ = true;
};

}  // namespace fern
