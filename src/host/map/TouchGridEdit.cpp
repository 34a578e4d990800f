/*
 * Follows the pointer, hands its positions to m_handle, and draws ground points as routes. A press
 * clears the old routes and reports one point, a drag reports the way in small steps, and release
 * or exit calls m_cleanHandle and clears again. SetTouchResult is the way back: it takes a ground
 * point and joins it to the nearest route. The distances and the line width are scaled to the
 * screen in awake, which has to run before the first event.
 */
#include "host/map/TouchGridEdit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/math/Color.h"
#include "engine/render/LineGeometry.h"

namespace fern::host {

// The smaller ratio wins: a screen twice the reference width but of the same height gives 1.
float TouchGridEdit::ScaleFor(int screenWidth, int screenHeight) {
    return std::min(static_cast<float>(screenWidth) / kReferenceWidth,
                    static_cast<float>(screenHeight) / kReferenceHeight);
}

// Gives the points after from, up to and including to. From (0, 0) to (10, 0) with a limit of 4,
// the halving yields x = 2.5, 5, 7.5 and 10.
std::vector<Vector2> TouchGridEdit::DragPoints(Vector2 from, Vector2 to, float maxDis) {
    std::vector<Vector2> points{from, to};
    // A gap is halved until it fits; a non-positive (or NaN) limit would halve forever, and a jump across
    // far more than the screen stops at kMaxDragPoints.
    if (maxDis > 0.0f) {
        for (size_t i = 0; i + 1 < points.size();) {
            if (points.size() <= kMaxDragPoints && (points[i + 1] - points[i]).magnitude() > maxDis)
                points.insert(points.begin() + static_cast<std::ptrdiff_t>(i) + 1, (points[i] + points[i + 1]) * 0.5f);
            else
                ++i;
        }
    }
    // The start point is dropped because the previous event has already reported it.
    points.erase(points.begin());
    return points;
}

void TouchGridEdit::awake() {
    Engine* engine = Engine::current();
    f_ = engine ? ScaleFor(engine->screen().width(), engine->screen().height()) : 1.0f;
    MaxMatchDistance = 10.0f * f_;
    // Scaled in place, so a second run would scale it twice. The other two values are overwritten,
    // whatever was set before.
    maxDis = f_ * maxDis;
    size = 15.0f * f_;
}

void TouchGridEdit::onDestroy() {
    for (Ref<ScreenLine>& line : m_lines) {
        if (ScreenLine* l = line.get()) l->sceneObject()->world().destroy(l->sceneObject());
    }
    m_lines.clear();
}

void TouchGridEdit::Clear() {
    for (Ref<ScreenLine>& line : m_lines) {
        if (ScreenLine* l = line.get()) {
            // The line objects stay in m_lines with no points, ready for SetTouchResult to reuse.
            l->points.clear();
            l->draw();
        }
    }
}

void TouchGridEdit::SetLineSize(float s) {
    size = f_ * s;
    for (Ref<ScreenLine>& line : m_lines) {
        if (ScreenLine* l = line.get()) {
            l->width = size;
            if (l->points.size() >= 2) l->draw();
        }
    }
}

void TouchGridEdit::onPointerDown(PointerEventData& event) {
    Clear();
    const Vector2 position = event.position;
    m_lastPoint = position;
    // The handler may end up in a script that destroys this element: nothing of it is touched afterwards.
    if (std::function<void(Vector2)> handle = m_handle) handle(position);
}

void TouchGridEdit::end() {
    // The clean handler may destroy this element; the reference then turns null and Clear is
    // skipped. The local copy of the handler stays callable even if m_cleanHandle is replaced
    // meanwhile.
    Ref<TouchGridEdit> self(this);
    if (std::function<void()> clean = m_cleanHandle) clean();
    if (self) Clear();
}

void TouchGridEdit::onPointerUp(PointerEventData&) {
    end();
}

void TouchGridEdit::onPointerExit(PointerEventData&) {
    end();
}

void TouchGridEdit::onDrag(PointerEventData& event) {
    const Vector2 position = event.position;
    // m_lastPoint stays put here, so several small moves add up until they reach the distance.
    if ((position - m_lastPoint).magnitude() < MaxMatchDistance) return;
    const std::vector<Vector2> points = DragPoints(m_lastPoint, position, maxDis);
    // Stored before the handlers run, since the element may be gone after them; for the same
    // reason the loop tests self before each point.
    m_lastPoint = position;
    Ref<TouchGridEdit> self(this);
    for (const Vector2& point : points) {
        if (!self) return;
        if (std::function<void(Vector2)> handle = m_handle) handle(point);
    }
}

ScreenLine* TouchGridEdit::newLine() {
    ScreenLine* line = ScreenLine::create("line" + std::to_string(m_lines.size()), {}, size, Color(1, 1, 1, 1),
                                          LineTopology::Continuous);
    line->space = ScreenLine::Space::World;
    line->depth = kLineDepth;
    m_lines.emplace_back(line);
    return line;
}

void TouchGridEdit::SetTouchResult(bool valied, float x, float z) {
    if (!valied) return;
    // A NaN would lose every distance comparison below and then stay in a route as a point.
    if (!std::isfinite(x) || !std::isfinite(z)) {
        Log::warning("TouchGridEdit.SetTouchResult: the point (" + std::to_string(x) + ", " + std::to_string(z) +
                     ") is not on the ground");
        return;
    }
    const Vector3 p(x, 0.01f, z);
    // Routes whose line object is gone are forgotten.
    std::erase_if(m_lines, [](const Ref<ScreenLine>& line) { return !line; });

    ScreenLine* chosen = nullptr;
    size_t chosenIndex = 0;
    // In this mode the first route's last point is chosen whatever the distance, so the new point
    // is always appended.
    if (UseOneLine && !m_lines.empty()) {
        chosen = m_lines.front().get();
        chosenIndex = chosen->points.empty() ? 0 : chosen->points.size() - 1;
    } else {
        float best = std::numeric_limits<float>::infinity();
        for (Ref<ScreenLine>& ref : m_lines) {
            ScreenLine* line = ref.get();
            // Walking backwards with a strict comparison lets the later of two equally near points
            // of a route win, which favours extending the end over branching.
            for (size_t i = line->points.size(); i-- > 0;) {
                const float d = (line->points[i] - p).sqrMagnitude();
                if (d < best) {
                    best = d;
                    chosen = line;
                    chosenIndex = i;
                }
            }
        }
    }

    ScreenLine* changed = nullptr;
    if (!chosen) {
        // The last empty route is reused before a new one is made.
        for (auto it = m_lines.rbegin(); it != m_lines.rend() && !changed; ++it) {
            if ((*it)->points.empty()) changed = it->get();
        }
        if (!changed) changed = newLine();
        changed->points.push_back(p);
    } else if (chosen->points.empty() || chosenIndex + 1 == chosen->points.size()) {
        // For a route A, B, C: nearest to C the point is appended, nearest to A it goes in front,
        // and nearest to B it starts a new line from B. A route of one point counts as its end.
        chosen->points.push_back(p);
        changed = chosen;
    } else if (chosenIndex == 0) {
        chosen->points.insert(chosen->points.begin(), p);
        changed = chosen;
    } else {
        // A branch from inside the route.
        const Vector3 from = chosen->points[chosenIndex];
        changed = newLine();
        changed->points = {from, p};
    }
    // A single point is kept undrawn until a second one joins it.
    if (changed->points.size() >= 2) changed->draw();
}

}  // namespace fern::host
