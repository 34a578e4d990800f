#include "host/map/TouchGridPanel.h"

#include <exception>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/LayerTable.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "host/ui/PanelManager.h"

namespace fern::host {
namespace {

// A touch in the camera's pixels: a camera drawing into a scene texture of another size than the screen (the
// post-processing stack at reduced resolution) casts its rays in that texture's pixels.
Vector3 touchInCameraPixels(const Camera& camera, Vector2 screenPos) {
    Engine* engine = Engine::current();
    const int screenWidth = engine ? engine->screen().width() : 0, screenHeight = engine ? engine->screen().height() : 0;
    if (screenWidth <= 0 || screenHeight <= 0) return Vector3(screenPos.x, screenPos.y, 0.0f);
    return Vector3(screenPos.x * static_cast<float>(camera.targetWidth()) / static_cast<float>(screenWidth),
                   screenPos.y * static_cast<float>(camera.targetHeight()) / static_cast<float>(screenHeight), 0.0f);
}

}  // namespace

void TouchGridPanel::awake() {
    if (Engine* engine = Engine::current()) m_layerMask = engine->layers().getMask({std::string_view("Ground")});
    hookEdit();
}

void TouchGridPanel::start() {
    // The edit component may have joined the element after this one.
    if (!m_edit) hookEdit();
}

void TouchGridPanel::hookEdit() {
    m_edit = getComponent<TouchGridEdit>();
    TouchGridEdit* edit = m_edit.get();
    if (!edit) return;
    Ref<TouchGridPanel> self(this);
    edit->m_handle = [self](Vector2 screenPos) {
        if (TouchGridPanel* panel = self.get()) panel->TouchStep(screenPos);
    };
    edit->m_cleanHandle = [self] {
        if (TouchGridPanel* panel = self.get()) panel->EndStep();
    };
}

void TouchGridPanel::onDestroy() {
    m_luaHandle.release();
}

void TouchGridPanel::SetLuaHandle(lua::LuaFunctionRef lua) {
    m_luaHandle = std::move(lua);
}

void TouchGridPanel::SetCamera(Camera* camera) {
    if (!camera) Log::error("TouchGridPanel SetCamera is null");
    m_camera = camera;
}

void TouchGridPanel::SetTouchResult(bool valied, float x, float z) {
    if (TouchGridEdit* edit = m_edit.get()) edit->SetTouchResult(valied, x, z);
}

void TouchGridPanel::SetLineSize(float s) {
    if (TouchGridEdit* edit = m_edit.get()) edit->SetLineSize(s);
}

bool TouchGridPanel::UseOneLine() const {
    const TouchGridEdit* edit = m_edit.get();
    return edit ? edit->UseOneLine : false;
}

void TouchGridPanel::SetUseOneLine(bool b) {
    if (TouchGridEdit* edit = m_edit.get()) edit->UseOneLine = b;
}

RectTransform* TouchGridPanel::RT() {
    if (!_rt) _rt = sceneObject()->rectTransform();
    return _rt.get();
}

void TouchGridPanel::TouchStep(Vector2 screenPos) {
    if (!m_luaHandle.isAlive()) return;
    Vector2 local;
    if (RectTransform* rt = RT()) {
        bool hit = false;
        if (const Camera* uiCamera = Game::PanelManager::UICamera()) {
            const Ray ray = uiCamera->screenPointToRay(Vector3(screenPos.x, screenPos.y, 0.0f));
            hit = rt->screenPointToLocalPoint(screenPos, &ray, local);
        } else {
            hit = rt->screenPointToLocalPoint(screenPos, nullptr, local);
        }
        if (!hit) local = Vector2(0.0f, 0.0f);
    }
    const Camera* camera = m_camera.get();
    PhysicsWorld* physics = PhysicsWorld::current();
    if (!camera || !physics) return;
    const Ray ray = camera->screenPointToRay(touchInCameraPixels(*camera, screenPos));
    RaycastHit hit;
    if (!physics->raycast(ray.origin, ray.direction, hit, kRayLength, m_layerMask)) return;
    // A copy: the script may destroy this panel (and its reference) while it runs.
    const lua::LuaFunctionRef handle = m_luaHandle;
    try {
        handle.call(true, hit.point.x, hit.point.z, local.x, local.y);
    } catch (const std::exception& e) {
        Log::error(std::string("TouchGridPanel: ") + e.what());
    }
}

void TouchGridPanel::EndStep() {
    if (!m_luaHandle.isAlive()) return;
    const lua::LuaFunctionRef handle = m_luaHandle;
    try {
        handle.call(false);
    } catch (const std::exception& e) {
        Log::error(std::string("TouchGridPanel: ") + e.what());
    }
}

}  // namespace fern::host
