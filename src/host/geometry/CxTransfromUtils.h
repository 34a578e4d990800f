#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"

namespace fern {
class RectTransform;
}

namespace fern::host {

// Conversions between world, screen and UI coordinates through one world camera and one UI camera, which the
// scripts set. A single shared instance on its own persistent object "CxTransfromUtils".
class CxTransfromUtils : public Component {
public:
    FERN_OBJECT(CxTransfromUtils, Component)

    // Made on first use; null without a running engine.
    static CxTransfromUtils* Instance();

    Camera* WorldCamera() const { return _worldCamera.get(); }
    void SetWorldCamera(Camera* c) { _worldCamera = c; }
    Camera* UICamera() const { return _uiCamera.get(); }
    void SetUICamera(Camera* c) { _uiCamera = c; }

    // The world camera's screen position of p (pixels, depth in z); (0, 0, 0) without a world camera.
    Vector3 WorldToScreen(Vector3 worldPos) const;
    // The point of rt's rectangle, in its local space, under the screen point seen through the UI camera (an
    // overlay canvas without one); (0, 0) without a rectangle or when the camera's ray misses its plane.
    Vector2 ScreenToUI(const RectTransform* rt, Vector2 screenPos) const;
    Vector2 WorldToUI(const RectTransform* rt, Vector3 worldPos) const;
    // Casts the world camera's ray through the screen point against the layer named targetLayer, at most
    // maxDistance long: the hit point and true, else (0, 0, 0) and false (also without a world camera).
    bool ScreenRayToWorld(Vector2 screenPos, const std::string& targetLayer, float maxDistance,
                          Vector3& point) const;

    void awake() override;
    void onDestroy() override;

private:
    static inline Ref<CxTransfromUtils> _instance;
    Ref<Camera> _worldCamera;
    Ref<Camera> _uiCamera;
};

}  // namespace fern::host
