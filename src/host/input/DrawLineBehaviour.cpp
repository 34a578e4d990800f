/*
 * Makes, moves, resizes and removes line drawings, which live in four maps that share one id
 * counter. The Draw methods get a renderer from makeLine, give it its points and store it under
 * the next id. Drawings tied to transforms are placed by follow, once when they are made and then
 * from lateUpdate, which rewrites their points only when an end has moved. The holder of the
 * templates is made on first need, and ring_ is a shared work buffer that is refilled before each
 * use.
 */
#include "host/input/DrawLineBehaviour.h"

#include <cmath>
#include <span>
#include <string>

#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"

namespace fern::host {

namespace {

constexpr float kRingStepDegrees = 360.0f / DrawLineBehaviour::kRingPoints;

void setPoints(LineRenderer& line, std::span<const Vector3> points) {
    line.setPositions(points);
}

// Two points without a heap list: followers rewrite them every frame their objects move.
void setPoints(LineRenderer& line, Vector3 start, Vector3 end) {
    const Vector3 points[2] = {start, end};
    line.setPositions(points);
}

}  // namespace

void DrawLineBehaviour::awake() {
    ensureHolder();
}

// Runs from awake and again on each request for a template, so a pfb_lineRenderRef assigned after
// awake still takes effect. False means there is no holder to take templates from, and the Draw
// methods then return -1.
bool DrawLineBehaviour::ensureHolder() {
    if (m_lineRef) return true;
    Template* tmpl = pfb_lineRenderRef.get();
    if (!tmpl) return false;
    std::string error;
    SceneObject* holder = instantiate(*tmpl, transform(), &error);
    if (!holder) {
        Log::error("DrawLineBehaviour: the line templates cannot be made: " + error);
        return false;
    }
    holder->setActive(true);
    holder->setName("LineRenderRoot");
    m_lineRef = Ref<LineRenderRef>(holder->getComponent<LineRenderRef>());
    if (!m_lineRef) Log::error("DrawLineBehaviour: the line template holder has no LineRenderRef");
    return static_cast<bool>(m_lineRef);
}

SceneObject* DrawLineBehaviour::GetLineRenderPrefab(int renderIndex) {
    if (!ensureHolder()) return nullptr;
    return m_lineRef->getRenderPrefab(renderIndex);
}

// Returns null when the holder, the template or the copy cannot be had. Callers check this before
// they touch _lineIndex, so a failed drawing uses up no id.
LineRenderer* DrawLineBehaviour::makeLine(int renderIndex) {
    SceneObject* prefab = GetLineRenderPrefab(renderIndex);
    if (!prefab) return nullptr;
    SceneObject* copy = instantiate(*prefab, m_lineRef->transform());
    if (!copy) return nullptr;
    copy->transform()->setLocalScale(Vector3::one());
    copy->setActive(true);
    copy->setName("line" + std::to_string(renderIndex));
    LineRenderer* line = copy->getComponent<LineRenderer>();
    // A template without a LineRenderer still gives a usable line, because the component is added
    // to the copy.
    if (!line) line = copy->addComponent<LineRenderer>();
    return line;
}

// Destroys the whole scene object that makeLine created, not just its renderer. An empty
// reference, as when the line is already gone, is passed over.
void DrawLineBehaviour::destroyLine(const Ref<LineRenderer>& line) {
    if (LineRenderer* l = line.get()) l->sceneObject()->world().destroy(l->sceneObject());
}

// The ring lies flat at the height of `centre`, starting on the +x side; k = 15 is the opposite
// point at -rx. The first point is not repeated at the end, so the renderer must loop to close the
// ring.
void DrawLineBehaviour::RingPoints(Vector3 centre, float rx, float rz, std::vector<Vector3>& out) {
    out.resize(kRingPoints);
    for (int k = 0; k < kRingPoints; ++k) {
        const float angle = static_cast<float>(k) * kRingStepDegrees * Mathf::kDeg2Rad;
        out[static_cast<size_t>(k)] = centre + Vector3(rx * std::cos(angle), 0.0f, rz * std::sin(angle));
    }
}

// Gives the centre followed by kArcPoints points on the arc, 11 in all. `a` is the full opening in
// degrees, and only the x and z direction of `forword` counts, not its length or height.
std::vector<Vector3> DrawLineBehaviour::AnglePoints(Vector3 center, Vector3 forword, float r, float a) {
    std::vector<Vector3> points;
    points.reserve(kArcPoints + 1);
    points.push_back(center);
    const float heading = std::atan2(forword.z, forword.x);
    const float spread = a * Mathf::kDeg2Rad;
    for (int k = 0; k < kArcPoints; ++k) {
        // Dividing by kArcPoints - 1 puts the last point exactly on the far edge: for a = 90 the
        // angles run from 45 degrees below the heading to 45 above it in steps of 10.
        const float angle = heading - spread / 2 + spread * static_cast<float>(k) / (kArcPoints - 1);
        points.push_back(center + Vector3(r * std::cos(angle), 0.0f, r * std::sin(angle)));
    }
    return points;
}

int DrawLineBehaviour::DrawLine(Vector3 point0, Vector3 point1, int renderIndex) {
    LineRenderer* line = makeLine(renderIndex);
    if (!line) return -1;
    setPoints(*line, point0, point1);
    line->setLoop(false);
    m_lines[++_lineIndex] = Ref<LineRenderer>(line);
    return _lineIndex;
}

int DrawLineBehaviour::DrawAngleLine(Vector3 center, Vector3 forword, float r, float a, int renderIndex) {
    LineRenderer* line = makeLine(renderIndex);
    if (!line) return -1;
    setPoints(*line, AnglePoints(center, forword, r, a));
    // The loop draws the second straight side, from the last arc point back to the centre.
    line->setLoop(true);
    m_lines[++_lineIndex] = Ref<LineRenderer>(line);
    return _lineIndex;
}

int DrawLineBehaviour::DrawCircle(Vector3 point, float range, int renderIndex) {
    LineRenderer* line = makeLine(renderIndex);
    if (!line) return -1;
    RingPoints(point, range, range, ring_);
    setPoints(*line, ring_);
    line->setLoop(true);
    m_lines[++_lineIndex] = Ref<LineRenderer>(line);
    return _lineIndex;
}

int DrawLineBehaviour::DrawViewCircle(Vector3 point, float a, int renderIndex) {
    LineRenderer* line = makeLine(renderIndex);
    if (!line) return -1;
    // With a = 10 the ring reaches 10 along x and about 14.14 along z.
    RingPoints(point, a, a / kViewTilt, ring_);
    setPoints(*line, ring_);
    line->setLoop(true);
    m_lines[++_lineIndex] = Ref<LineRenderer>(line);
    return _lineIndex;
}

int DrawLineBehaviour::DrawTLine(Transform* t0, Vector3 offset0, Transform* t1, Vector3 offset1,
                                 int renderIndex) {
    LineRenderer* line = makeLine(renderIndex);
    if (!line) return -1;
    line->setLoop(false);
    TLineNode node;
    node.m_t0 = Ref<Transform>(t0);
    node.m_t1 = Ref<Transform>(t1);
    node.offset0 = offset0;
    node.offset1 = offset1;
    node.m_line = Ref<LineRenderer>(line);
    node.m_bean = Ref<LineRenderBean>(line->getComponent<LineRenderBean>());
    // The node is moved into the map before it is followed, so that the drawn state set by follow
    // is kept in the stored node and not in a local copy.
    TLineNode& stored = m_tLines[++_lineIndex] = std::move(node);
    // Places the line at once instead of leaving it without its points until the next lateUpdate.
    // If either transform is missing, nothing is placed, but the id is still returned.
    follow(stored);
    return _lineIndex;
}

int DrawLineBehaviour::DrawTCLine(Transform* t0, Vector3 offset0, Transform* t1, Vector3 offset1,
                                  float radius, int renderIndex) {
    LineRenderer* straight = makeLine(renderIndex);
    if (!straight) return -1;
    LineRenderer* ring = makeLine(renderIndex);
    if (!ring) {
        // The drawing has both lines or none: the first one is in no map yet, so RemoveLine could
        // never reach it if it were left behind.
        destroyLine(Ref<LineRenderer>(straight));
        return -1;
    }
    straight->setLoop(false);
    ring->setLoop(true);
    TCLineNode node;
    node.m_t0 = Ref<Transform>(t0);
    node.m_t1 = Ref<Transform>(t1);
    node.offset0 = offset0;
    node.offset1 = offset1;
    node.range = radius;
    node.m_line0 = Ref<LineRenderer>(straight);
    node.m_line1 = Ref<LineRenderer>(ring);
    TCLineNode& stored = m_tcLines[++_lineIndex] = std::move(node);
    follow(stored);
    return _lineIndex;
}

int DrawLineBehaviour::DrawTCircle(Transform* t, Vector3 offset, float range, int renderIndex) {
    LineRenderer* line = makeLine(renderIndex);
    if (!line) return -1;
    line->setLoop(true);
    TCircleNode node;
    node.m_t = Ref<Transform>(t);
    node.offset = offset;
    node.range = range;
    node.m_line = Ref<LineRenderer>(line);
    TCircleNode& stored = m_tCircles[++_lineIndex] = std::move(node);
    follow(stored);
    return _lineIndex;
}

void DrawLineBehaviour::follow(TLineNode& node) {
    Transform* t0 = node.m_t0.get();
    Transform* t1 = node.m_t1.get();
    // Losing either end freezes the whole line, including the end that still moves.
    if (!t0 || !t1) return;
    const Vector3 start = t0->position() + node.offset0;
    const Vector3 end = t1->position() + node.offset1;
    // Objects that stand still cost only this comparison; `drawn` makes sure the first call gets
    // past it.
    if (node.drawn && start == node.drawnStart && end == node.drawnEnd) return;
    node.drawn = true;
    node.drawnStart = start;
    node.drawnEnd = end;
    // When the template carries a LineRenderBean, the ends go to it and the renderer is not
    // written here. SetLineSize makes the same choice for the width.
    if (LineRenderBean* bean = node.m_bean.get()) {
        bean->SetStart(start);
        bean->SetEnd(end);
    } else if (LineRenderer* line = node.m_line.get()) {
        setPoints(*line, start, end);
    }
}

void DrawLineBehaviour::follow(TCLineNode& node) {
    Transform* t0 = node.m_t0.get();
    Transform* t1 = node.m_t1.get();
    if (!t0 || !t1) return;
    const Vector3 p0 = t0->position() + node.offset0;
    const Vector3 p1 = t1->position() + node.offset1;
    // Only the two ends are compared, so changing `range` on a stored node would not redraw it
    // until one of them moves.
    if (node.drawn && p0 == node.drawnStart && p1 == node.drawnEnd) return;
    node.drawn = true;
    node.drawnStart = p0;
    node.drawnEnd = p1;
    if (LineRenderer* straight = node.m_line0.get()) {
        const float d = distance(p0, p1);
        // f is the share of the way at which the line meets the ring: with the ends 10 apart and
        // range 2 it is 0.8, so the line stops 8 from the start. The test on d avoids dividing by
        // zero when the ends coincide.
        const float f = d > 0.0f ? (d - node.range) / d : 0.0f;
        if (f > 0.0f) {
            // The height is taken from p1 rather than interpolated, so the line ends level with
            // the ring.
            const Vector3 stop(p0.x + (p1.x - p0.x) * f, p1.y, p0.z + (p1.z - p0.z) * f);
            setPoints(*straight, p0, stop);
        } else {
            // The start is on or inside the ring, for example 1.5 away with range 2, so the points
            // of an earlier frame are cleared and only the ring remains.
            straight->setPositionCount(0);
        }
    }
    if (LineRenderer* ring = node.m_line1.get()) {
        RingPoints(p1, node.range, node.range, ring_);
        setPoints(*ring, ring_);
    }
}

void DrawLineBehaviour::follow(TCircleNode& node) {
    Transform* t = node.m_t.get();
    if (!t) return;
    const Vector3 centre = t->position() + node.offset;
    if (node.drawn && centre == node.drawnCentre) return;
    node.drawn = true;
    node.drawnCentre = centre;
    if (LineRenderer* line = node.m_line.get()) {
        RingPoints(centre, node.range, node.range, ring_);
        setPoints(*line, ring_);
    }
}

// m_lines is left out because the points of those drawings are fixed when they are made.
void DrawLineBehaviour::lateUpdate() {
    for (auto& [id, node] : m_tLines)
        follow(node);
    for (auto& [id, node] : m_tcLines)
        follow(node);
    for (auto& [id, node] : m_tCircles)
        follow(node);
}

// An id is in at most one map, since all kinds draw from the same counter, so the first match is
// the only one. An unknown id changes nothing.
void DrawLineBehaviour::SetLineSize(int index, float startSize, float endSize) {
    if (auto it = m_lines.find(index); it != m_lines.end()) {
        if (LineRenderer* line = it->second.get()) line->setWidth(startSize, endSize);
    } else if (auto t = m_tLines.find(index); t != m_tLines.end()) {
        if (LineRenderBean* bean = t->second.m_bean.get())
            bean->SetSize(startSize, endSize);
        else if (LineRenderer* line = t->second.m_line.get())
            line->setWidth(startSize, endSize);
    } else if (auto tc = m_tcLines.find(index); tc != m_tcLines.end()) {
        // The straight part and the ring share the same widths.
        if (LineRenderer* line = tc->second.m_line0.get()) line->setWidth(startSize, endSize);
        if (LineRenderer* line = tc->second.m_line1.get()) line->setWidth(startSize, endSize);
    } else if (auto c = m_tCircles.find(index); c != m_tCircles.end()) {
        if (LineRenderer* line = c->second.m_line.get()) line->setWidth(startSize, endSize);
    }
}

// In each branch the objects are destroyed before the entry is erased, because the entry holds the
// references needed to find them. An id that is unknown or already removed does nothing.
void DrawLineBehaviour::RemoveLine(int index) {
    if (auto it = m_lines.find(index); it != m_lines.end()) {
        destroyLine(it->second);
        m_lines.erase(it);
    } else if (auto t = m_tLines.find(index); t != m_tLines.end()) {
        destroyLine(t->second.m_line);
        m_tLines.erase(t);
    } else if (auto tc = m_tcLines.find(index); tc != m_tcLines.end()) {
        destroyLine(tc->second.m_line0);
        destroyLine(tc->second.m_line1);
        m_tcLines.erase(tc);
    } else if (auto c = m_tCircles.find(index); c != m_tCircles.end()) {
        destroyLine(c->second.m_line);
        m_tCircles.erase(c);
    }
}

// A pointer in the list can be null when the line object was destroyed by other means while its
// entry remained, so callers must check each one. For a DrawTCLine the straight line comes first,
// then the ring.
std::vector<LineRenderer*> DrawLineBehaviour::linesOf(int index) const {
    if (auto it = m_lines.find(index); it != m_lines.end()) return {it->second.get()};
    if (auto t = m_tLines.find(index); t != m_tLines.end()) return {t->second.m_line.get()};
    if (auto tc = m_tcLines.find(index); tc != m_tcLines.end())
        return {tc->second.m_line0.get(), tc->second.m_line1.get()};
    if (auto c = m_tCircles.find(index); c != m_tCircles.end()) return {c->second.m_line.get()};
    return {};
}

}  // namespace fern::host
