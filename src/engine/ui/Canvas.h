#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

namespace fern {

class Camera;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

// The root of a tree of UI graphics. A root canvas in screen space lays its RectTransform out over the screen
// (overlay: in pixels at z 0) or over its camera's view at the plane distance (camera mode; without a camera
// it behaves as an overlay); its rect is the pixel size divided by the scale factor. A canvas nested in
// another one draws with its root's mode, camera and scale, and with its parent's sorting order unless it
// overrides sorting.
class Canvas : public Component {
public:
    FERN_OBJECT(Canvas, Component)

    Canvas();
    ~Canvas() override;

    void onEnable() override;
    void onDisable() override;
    void update() override;

    // Enabled canvases on active objects, in the order they draw (see drawsBefore).
    static std::vector<Canvas*> drawOrder();
    // Camera canvases draw first (lower camera depth first), overlays last; within a group a lower sorting
    // order first, then a parent before the canvases nested in it, then the earlier enabled.
    static bool drawsBefore(const Canvas& a, const Canvas& b);

    RenderMode renderMode() const;
    RenderMode ownRenderMode() const { return renderMode_; }
    void setRenderMode(RenderMode mode);
    Camera* worldCamera() const;
    void setWorldCamera(Camera* camera);
    float planeDistance() const;
    void setPlaneDistance(float distance);
    // The effective order: the parent's for a nested canvas that does not override sorting.
    int sortingOrder() const;
    int ownSortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order);
    bool overrideSorting() const { return overrideSorting_; }
    void setOverrideSorting(bool value) { overrideSorting_ = value; }
    // The root's; values at or below zero are refused.
    float scaleFactor() const;
    float ownScaleFactor() const { return scaleFactor_; }
    void setScaleFactor(float factor);

    bool isRootCanvas() const { return parentCanvas() == nullptr; }
    Canvas* parentCanvas() const;
    Canvas* rootCanvas() const;
    // Nested canvases above this one.
    int nestingDepth() const;

    // The pixels the canvas covers: its camera's pixel size in camera mode, else the screen's.
    Vector2 pixelSize() const;
    // Lays a root screen-space canvas out now (done every frame and on every change of its settings).
    void refreshLayout();
    // Lays out every enabled canvas now instead of at the next frame, for code that reads the geometry of
    // what it just changed (a text's wrapped lines, for instance). Texts lay themselves out when asked, at
    // the size their canvas gives them.
    static void forceUpdateCanvases();

    // Vertex channels beyond position, colour and the first texture coordinate that the canvas hands to
    // shaders (bit flags).
    enum ShaderChannel { kTexCoord1 = 1, kTexCoord2 = 2, kTexCoord3 = 4, kNormal = 8, kTangent = 16 };
    int additionalShaderChannels = 0;

    // Scene loading fills these (a root lays itself out again when it is enabled and every frame).
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera_;
    float planeDistance_ = 100.0f;
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;

private:
    static std::vector<Canvas*>& enabledCanvases();

    float scaleFactor_ = 1.0f;
    long enableSerial_ = 0;
};

}  // namespace fern
