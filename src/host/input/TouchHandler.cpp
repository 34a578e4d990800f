/*
 * Filters pointer events and passes the chosen ones to a script. Each entry point first applies
 * its own conditions, then records the event, and forward checks the mask, converts the position
 * if asked and makes the call. The pressed flag ties drags and releases to an earlier press, and
 * m_lastPoint serves both the drag threshold and UIPoint.
 */
#include "host/input/TouchHandler.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/input/InputBindings.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "host/ui/PanelManager.h"

namespace fern::host {

// The smaller ratio wins: a 540 x 1920 screen gives min(0.5, 1) * 5 = 2.5 pixels.
float TouchHandler::MinDistanceFor(int screenWidth, int screenHeight) {
    const float ratio = std::min(static_cast<float>(screenWidth) / kReferenceWidth,
                                 static_cast<float>(screenHeight) / kReferenceHeight);
    return ratio * kReferenceMinDistance;
}

void TouchHandler::awake() {
    // Replaces a threshold set before awake; without an engine the current value stays.
    if (Engine* engine = Engine::current())
        m_minDisOnScreen = MinDistanceFor(engine->screen().width(), engine->screen().height());
}

void TouchHandler::onDestroy() {
    m_handle.UnRegistHandle();
}

bool TouchHandler::RegistHandle(lua::LuaFunctionRef handle) {
    return m_handle.RegistHandle(std::move(handle), true);
}

void TouchHandler::UnRegistHandle() {
    m_handle.UnRegistHandle();
}

void TouchHandler::AddMask(const std::string& funcName) {
    // A name is stored once however often it is added. An empty mask forwards nothing.
    if (!wants(funcName)) m_funcNames.push_back(funcName);
}

void TouchHandler::CleanMask() {
    m_funcNames.clear();
}

bool TouchHandler::wants(std::string_view name) const {
    return std::find(m_funcNames.begin(), m_funcNames.end(), name) != m_funcNames.end();
}

RectTransform* TouchHandler::RT() {
    // Looked up on first use, and again as long as the reference is empty.
    if (!_rt) _rt = Ref<RectTransform>(sceneObject() ? sceneObject()->rectTransform() : nullptr);
    return _rt.get();
}

Vector2 TouchHandler::toLocal(Vector2 screen) {
    RectTransform* rt = RT();
    // Without a rect there is no local space, so the screen point is returned unchanged.
    if (!rt) return screen;
    std::optional<Ray> ray;
    if (Camera* camera = Game::PanelManager::UICamera())
        ray = camera->screenPointToRay(Vector3(screen.x, screen.y, 0));
    Vector2 local;
    // Here ray is null when there is no UI camera. A point that cannot be mapped onto the rect is
    // reported as (0, 0).
    if (!rt->screenPointToLocalPoint(screen, ray ? &*ray : nullptr, local)) return Vector2();
    return local;
}

Vector2 TouchHandler::UIPoint() {
    return toLocal(m_lastPoint);
}

void TouchHandler::forward(const char* name, const PointerEventData& e) {
    if (!wants(name)) return;
    Vector2 at = _uiPoint ? toLocal(e.position) : e.position;
    try {
        m_handle.CallHandle(name, e, at.x, at.y);
    } catch (const std::exception&) {
        // The node logged the script's error; the event dispatch goes on.
    }
}

void TouchHandler::OnPointerEnter(PointerEventData e) {
    m_lastEvent = e;
    forward("OnPointerEnter", e);
}

void TouchHandler::OnPointerExit(PointerEventData e) {
    m_lastEvent = e;
    forward("OnPointerExit", e);
}

void TouchHandler::OnPointerDown(PointerEventData e) {
    if (m_touch) return;
    m_lastEvent = e;
    // The state is updated before the script runs, because the call may destroy this handler.
    m_touch = true;
    m_lastPoint = e.position;
    forward("OnPointerDown", e);
}

void TouchHandler::OnPointerUp(PointerEventData e) {
    // A release without a recorded press is dropped. m_lastPoint is left alone, so UIPoint still
    // gives the last press or accepted drag.
    if (!m_touch) return;
    m_lastEvent = e;
    m_touch = false;
    forward("OnPointerUp", e);
}

void TouchHandler::OnDrag(PointerEventData e) {
    if (!m_touch) return;
    // The distance is measured from the last accepted point, so slow movement adds up: with a
    // threshold of 5, two steps of 3 pixels in one direction drop the first drag and accept the
    // second at 6.
    if (_checkMoveDis && (e.position - m_lastPoint).magnitude() < m_minDisOnScreen) return;
    m_lastEvent = e;
    // Moves the reference point even when the mask keeps "OnDrag" from the script.
    m_lastPoint = e.position;
    forward("OnDrag", e);
}

void TouchHandler::OnBeginDrag(PointerEventData e) {
    m_lastEvent = e;
    forward("OnBeginDrag", e);
}

void TouchHandler::OnEndDrag(PointerEventData e) {
    m_lastEvent = e;
    forward("OnEndDrag", e);
}

void TouchHandler::OnPointerClick(PointerEventData e) {
    m_lastEvent = e;
    forward("OnPointerClick", e);
}

void TouchHandler::OnCancel(PointerEventData e) {
    if (!wants("OnCancel")) return;
    try {
        // Passes the name and record without coordinates, which is why it does not go through
        // forward.
        m_handle.CallHandle("OnCancel", e);
    } catch (const std::exception&) {
    }
}

}  // namespace fern::host
