#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/ScreenLine.h"
#include "engine/ui/PointerEventData.h"
#include "host/core/RTBase.h"

namespace fern::host {

// Turns a drag over its full-screen UI element into closely spaced screen points, handed one by one to
// m_handle, and keeps the drawn routes: world-space lines through the ground points that the script accepted
// (SetTouchResult). Routes may branch: a point joins the nearest point of the routes. A press starts a new
// drawing; release or exit ends it (m_cleanHandle) and empties the routes, which are kept for reuse.
//
// Distances are screen pixels of a 1080 x 1920 reference screen, scaled by min(width / 1080, height / 1920).
class TouchGridEdit : public RTBase, public PointerHandler {
public:
    FERN_OBJECT(TouchGridEdit, RTBase)

    static constexpr float kReferenceWidth = 1080.0f;
    static constexpr float kReferenceHeight = 1920.0f;
    // Routes are drawn over the map's other renderers.
    static constexpr int kLineDepth = 100;
    // The most points one drag event reports.
    static constexpr size_t kMaxDragPoints = 1024;

    float MaxMatchDistance = 2.0f;
    float maxDis = 80.0f;
    float size = 15.0f;
    bool UseOneLine = true;
    std::vector<Ref<ScreenLine>> m_lines;
    std::function<void(Vector2)> m_handle;
    std::function<void()> m_cleanHandle;
    Vector2 m_lastPoint;

    // The screen scale factor for a screen of this size.
    static float ScaleFor(int screenWidth, int screenHeight);
    // The points a drag from `from` to `to` reports: the gap halved until it fits maxDis, the nearest gap
    // first (at most kMaxDragPoints); `from` itself is not among them.
    static std::vector<Vector2> DragPoints(Vector2 from, Vector2 to, float maxDis);

    void SetLineSize(float s);
    // valied false ignores the point; true adds the ground point (x, z) to the routes.
    void SetTouchResult(bool valied, float x, float z);
    // Every route loses its points (and is drawn empty).
    void Clear();

    void awake() override;
    void onDestroy() override;

    void onPointerDown(PointerEventData& event) override;
    void onPointerUp(PointerEventData& event) override;
    void onPointerExit(PointerEventData& event) override;
    void onDrag(PointerEventData& event) override;
    bool handlesDrag() const override { return true; }
    uint16_t pointerEntries() const override { return kDownEntry | kUpEntry | kExitEntry | kDragEntry; }

private:
    ScreenLine* newLine();
    void end();

    float f_ = 1.0f;
};

}  // namespace fern::host
