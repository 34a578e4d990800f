#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"

namespace fern::host {

namespace Game {
class PanelManager;
}

// Fits a panel's canvas to the screen: a canvas scaler against the 1080 x 1920 portrait design, matching the
// width on screens taller than 1.85 : 1 and the height otherwise; the panel manager then puts the canvas in
// front of its UI camera at the layer's depth and drawing order.
class AutioCanvasScale : public Component {
public:
    FERN_OBJECT(AutioCanvasScale, Component)

    static inline int s_designWidth = 1080;
    static inline int s_designHeight = 1920;
    // Above this height-to-width ratio the width decides the scale.
    static constexpr float kTallScreenRatio = 1.85f;

    void awake() override;

    // Draws the canvas in the screen space of the manager's UI camera at `planDistance` with `orderInLayer`.
    void InitCanvas(Game::PanelManager* manager, float planDistance, int orderInLayer);

    Canvas* canvas() const { return m_canvas.get(); }
    CanvasScaler* canvasScaler() const { return m_canvasScale.get(); }

    Ref<Canvas> m_canvas;
    Ref<CanvasScaler> m_canvasScale;
};

}  // namespace fern::host
