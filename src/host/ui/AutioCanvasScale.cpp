/*
 * Gives the object a canvas and a scaler, adding whichever is absent, and configures them in two
 * stages: awake() decides how the layout scales, InitCanvas() where it is drawn. InitCanvas()
 * works on the canvas reference stored by awake() and does nothing while that is null.
 */
#include "host/ui/AutioCanvasScale.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "host/ui/PanelManager.h"

namespace fern::host {

void AutioCanvasScale::awake() {
    SceneObject* object = sceneObject();
    m_canvas = object->getComponent<Canvas>();
    if (!m_canvas) m_canvas = object->addComponent<Canvas>();
    m_canvasScale = object->getComponent<CanvasScaler>();
    if (!m_canvasScale) m_canvasScale = object->addComponent<CanvasScaler>();

    CanvasScaler* scaler = m_canvasScale.get();
    scaler->setUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->setReferenceResolution({static_cast<float>(s_designWidth), static_cast<float>(s_designHeight)});
    scaler->setScreenMatchMode(CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);
    const Screen& screen = Engine::current()->screen();
    // A 1080 x 2400 screen gives 2.22, so the match value is 0 (width); 1080 x 1920 gives 1.78 and
    // 1 (height).
    const float ratio = static_cast<float>(screen.height()) / static_cast<float>(screen.width());
    scaler->setMatchWidthOrHeight(ratio > kTallScreenRatio ? 0.0f : 1.0f);
}

void AutioCanvasScale::InitCanvas(Game::PanelManager* manager, float planDistance, int orderInLayer) {
    Canvas* canvas = m_canvas.get();
    if (!canvas) return;
    canvas->setRenderMode(RenderMode::ScreenSpaceCamera);
    // Without a manager the canvas gets no camera, yet distance and order are still applied.
    canvas->setWorldCamera(manager ? manager->uiCamera() : nullptr);
    canvas->setPlaneDistance(planDistance);
    canvas->setSortingOrder(orderInLayer);
}

}  // namespace fern::host
