#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/PointerEventData.h"
#include "host/bridge/LuaHandleNode.h"

namespace fern {
class RectTransform;
}

namespace fern::host {

// Hands the pointer events of its UI element to one script function: the event's name, the event record and
// the pointer position (screen pixels, or the element's local coordinates with SetUIPoint(true)). Only the
// events named by AddMask are forwarded. It follows one pointer at a time (a second press while pressed is
// ignored, with its drags and release) and drops drags that moved less than m_minDisOnScreen pixels from the
// last forwarded one (5 pixels on a 1080 x 1920 screen, scaled by the smaller ratio of the real screen).
class TouchHandler : public Component, public PointerHandler {
public:
    FERN_OBJECT(TouchHandler, Component)

    static constexpr float kReferenceWidth = 1080.0f;
    static constexpr float kReferenceHeight = 1920.0f;
    static constexpr float kReferenceMinDistance = 5.0f;

    // The drag threshold for a screen of this size.
    static float MinDistanceFor(int screenWidth, int screenHeight);

    void awake() override;
    void onDestroy() override;

    bool RegistHandle(lua::LuaFunctionRef handle);
    void UnRegistHandle();
    void AddMask(const std::string& funcName);
    void CleanMask();
    void SetUIPoint(bool b) { _uiPoint = b; }
    void CheckMoveDis(bool b) { _checkMoveDis = b; }
    void SetMinDistance(float min) { m_minDisOnScreen = min; }
    // m_lastPoint in the element's local coordinates, whatever SetUIPoint says.
    Vector2 UIPoint();
    RectTransform* RT();

    // The entry points, also callable from scripts with an event record.
    void OnPointerEnter(PointerEventData e);
    void OnPointerExit(PointerEventData e);
    void OnPointerDown(PointerEventData e);
    void OnPointerUp(PointerEventData e);
    void OnDrag(PointerEventData e);
    void OnBeginDrag(PointerEventData e);
    void OnEndDrag(PointerEventData e);
    void OnPointerClick(PointerEventData e);
    void OnCancel(PointerEventData e);

    // What the engine's UI event system calls.
    void onPointerEnter(PointerEventData& event) override { OnPointerEnter(event); }
    void onPointerExit(PointerEventData& event) override { OnPointerExit(event); }
    void onPointerDown(PointerEventData& event) override { OnPointerDown(event); }
    void onPointerUp(PointerEventData& event) override { OnPointerUp(event); }
    void onPointerClick(PointerEventData& event) override { OnPointerClick(event); }
    void onBeginDrag(PointerEventData& event) override { OnBeginDrag(event); }
    void onDrag(PointerEventData& event) override { OnDrag(event); }
    void onEndDrag(PointerEventData& event) override { OnEndDrag(event); }
    // The event system's cancel carries no record of its own: the handler passes on the last record it was
    // given (that of the pointer being cancelled).
    void onCancel() override { OnCancel(m_lastEvent); }
    bool handlesDrag() const override { return true; }
    uint16_t pointerEntries() const override {
        return kEnterEntry | kExitEntry | kDownEntry | kUpEntry | kClickEntry | kBeginDragEntry | kDragEntry |
               kEndDragEntry | kCancelEntry;
    }

    const std::vector<std::string>& funcNames() const { return m_funcNames; }
    bool touching() const { return m_touch; }
    Vector2 lastPoint() const { return m_lastPoint; }
    float minDistance() const { return m_minDisOnScreen; }
    bool uiPoint() const { return _uiPoint; }
    bool checkMoveDis() const { return _checkMoveDis; }
    LuaHandleNode& handle() { return m_handle; }

private:
    bool wants(std::string_view name) const;
    // Calls the script with (name, record, x, y); the handler may be destroyed by the call.
    void forward(const char* name, const PointerEventData& e);
    Vector2 toLocal(Vector2 screen);

    Ref<RectTransform> _rt;
    LuaHandleNode m_handle;
    float m_minDisOnScreen = kReferenceMinDistance;
    Vector2 m_lastPoint;
    bool m_touch = false;
    bool _uiPoint = false;
    bool _checkMoveDis = true;
    std::vector<std::string> m_funcNames;
    PointerEventData m_lastEvent;
};

}  // namespace fern::host
