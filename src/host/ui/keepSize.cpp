/*
 * Fits a rectangle laid out for the design size to the real screen. ReSize takes a scale from the
 * ratio of screen to design size, works out the scaled size, pins the rectangle to one point and
 * stores its corners in m_lt and m_rb. The BoundScreen components below it run last and receive
 * this object, so scale, placement and corners must be settled by then.
 */
#include "host/ui/keepSize.h"

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "host/core/Util.h"
#include "host/ui/BoundScreen.h"

namespace fern::host::Game {

namespace {

struct Placement {
    Vector2 anchor;
    Vector2 lt;
    Vector2 rb;
};

// Anchor point and corners for a position, with the screen size W x H and the scaled size w x h. The
// centred positions use the whole-number halves of the screen.
bool placementFor(posKeep pos, int W, int H, float w, float h, Placement& out) {
    const float cx = static_cast<float>(W / 2), cy = static_cast<float>(H / 2);
    const float fw = static_cast<float>(W), fh = static_cast<float>(H);
    switch (pos) {
        case posKeep::NORMAL:
        case posKeep::MIDDLE_MIDDLE:
            out = {{0.5f, 0.5f}, {cx - w / 2, cy + h / 2}, {cx + w / 2, cy - h / 2}};
            return true;
        case posKeep::LEFT_TOP:
            out = {{0, 1}, {0, fh}, {w, fh - h}};
            return true;
        case posKeep::RIGHT_TOP:
            out = {{1, 1}, {fw - w, fh}, {fw, fh - h}};
            return true;
        case posKeep::LEFT_BOTTOM:
            out = {{0, 0}, {0, h}, {w, 0}};
            return true;
        case posKeep::RIGHT_BOTTOM:
            out = {{1, 0}, {fw - w, h}, {fw, 0}};
            return true;
        case posKeep::LEFT_MIDDLE:
            out = {{0, 0.5f}, {0, cy + h / 2}, {w, cy - h / 2}};
            return true;
        case posKeep::RIGHT_MIDDLE:
            out = {{1, 0.5f}, {fw - w, cy + h / 2}, {fw, cy - h / 2}};
            return true;
        // On a 2400 x 1080 screen scaled by HEIGHT the factor is 1.5 and the size 1920 x 1080, so
        // the corners are (240, 1080) and (2160, 0), with 240 pixels free on either side.
        case posKeep::MIDDLE_TOP:
            out = {{0.5f, 1}, {cx - w / 2, fh}, {cx + w / 2, fh - h}};
            return true;
        case posKeep::MIDDLE_BOTTOM:
            out = {{0.5f, 0}, {cx - w / 2, h}, {cx + w / 2, 0}};
            return true;
    }
    return false;
}

}  // namespace

RectTransform* keepSize::RT() {
    if (!_rt && sceneObject()) _rt = sceneObject()->rectTransform();
    return _rt.get();
}

Transform* keepSize::T() {
    if (!_t && sceneObject()) _t = sceneObject()->transform();
    return _t.get();
}

void keepSize::start() {
    // Set before ReSize, so the BoundScreen components it runs already see Processed() as true; it
    // stays true even when ReSize returns early.
    m_bProcessed = true;
    ReSize();
}

void keepSize::ReSize() {
    // Returning here leaves the rectangle as laid out, the corners unchanged and the BoundScreen
    // components not run.
    if (m_scaleType == keepType::NORMAL && (m_pos == posKeep::NORMAL || m_pos == posKeep::MIDDLE_MIDDLE)) return;
    RectTransform* rt = RT();
    Engine* engine = Engine::current();
    if (!rt || !engine) {
        Log::warning("keepSize on '" + (sceneObject() ? sceneObject()->name() : std::string()) +
                     "': only a UI object can be kept to the screen");
        return;
    }
    const int W = engine->screen().width(), H = engine->screen().height();
    // At 2400 x 1080 sw is 1.875 and sh is 1.5, so FILL_SCREEN stretches the two axes unequally,
    // while WIDTH and HEIGHT use one factor for both.
    const float sw = static_cast<float>(W) / m_designWidth, sh = static_cast<float>(H) / m_designHeight;
    switch (m_scaleType) {
        case keepType::FILL_SCREEN:
            rt->setLocalScale({sw, sh, 1});
            break;
        case keepType::HEIGHT:
            rt->setLocalScale({sh, sh, 1});
            break;
        case keepType::WIDTH:
            rt->setLocalScale({sw, sw, 1});
            break;
        case keepType::NORMAL:
            break;
    }

    // Read back because NORMAL keeps the scale already set, and the corners must follow the scale
    // in force. The size comes from the design size, not from the rectangle's own.
    const Vector3 scale = rt->localScale();
    const float w = scale.x * m_designWidth, h = scale.y * m_designHeight;
    if (Placement p; placementFor(m_pos, W, H, w, h, p)) {
        // With anchors and pivot on the same point, the zero anchored position below puts that
        // point of the rectangle on the matching point of its parent.
        rt->setAnchorMin(p.anchor);
        rt->setAnchorMax(p.anchor);
        rt->setPivot(p.anchor);
        m_lt = p.lt;
        m_rb = p.rb;
    }
    rt->setAnchoredPosition({0, 0});

    // Edges this keeper does not pin itself are left to the screen-bounding components under it.
    for (Component* c : sceneObject()->getComponentsInChildren(BoundScreen::staticType()))
        static_cast<BoundScreen*>(c)->Excute(this);
}

void keepSize::debugpos() const {
    Log::info("m_lt:" + Util::Vector2ToString(m_lt));
    Log::info("m_rb:" + Util::Vector2ToString(m_rb));
}

}  // namespace fern::host::Game
