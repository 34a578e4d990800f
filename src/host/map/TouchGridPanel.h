#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaFunctionRef.h"
#include "engine/math/Vector2.h"
#include "engine/render/Camera.h"
#include "host/map/TouchGridEdit.h"

namespace fern {
class RectTransform;
}

namespace fern::host {

// Casts each screen point of the TouchGridEdit on the same element onto the map's ground and asks the
// script function whether the ground point is acceptable: (true, ground x, ground z, local x, local y), the
// last two in the element's rectangle as seen through the panel manager's UI camera. The script answers with
// SetTouchResult, at once or later. At the end of a drawing the function gets (false).
class TouchGridPanel : public Component {
public:
    FERN_OBJECT(TouchGridPanel, Component)

    // How far the ray from the map camera looks for the ground.
    static constexpr float kRayLength = 500.0f;

    Ref<TouchGridEdit> m_edit;
    lua::LuaFunctionRef m_luaHandle;
    Ref<Camera> m_camera;
    int32_t m_layerMask = 0;

    void SetLuaHandle(lua::LuaFunctionRef lua);
    // A missing camera is logged (and stored anyway).
    void SetCamera(Camera* camera);
    void SetTouchResult(bool valied, float x, float z);
    void SetLineSize(float s);
    bool UseOneLine() const;
    void SetUseOneLine(bool b);
    RectTransform* RT();

    // One screen point of the drawing, and its end.
    void TouchStep(Vector2 screenPos);
    void EndStep();

    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    void hookEdit();

    Ref<RectTransform> _rt;
};

}  // namespace fern::host
