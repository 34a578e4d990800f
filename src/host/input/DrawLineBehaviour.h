#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/render/LineRenderer.h"
#include "host/input/LineNodes.h"
#include "host/input/LineRenderRef.h"

namespace fern::host {

// The battle map's line drawings: straight lines, sector outlines, rings, and lines and rings that follow
// moving objects. Each drawing is a copy of one of the line templates of the holder made from
// pfb_lineRenderRef ("LineRenderRoot", under this object) and is known by an id: 1, 2, 3, ... in the order
// drawings were made, whatever their kind, never reused; -1 when no line could be made. Drawings bound to
// transforms follow them every frame after the updates; a destroyed transform leaves its drawing where it
// was until the scripts remove it.
class DrawLineBehaviour : public Component {
public:
    FERN_OBJECT(DrawLineBehaviour, Component)

    static constexpr int kRingPoints = 30;
    static constexpr int kArcPoints = 10;
    // sin 45 degrees: rings drawn for a camera tilted by 45 degrees are stretched by its inverse along z.
    static constexpr float kViewTilt = 0.70710677f;

    void awake() override;
    void lateUpdate() override;

    int DrawLine(Vector3 point0, Vector3 point1, int renderIndex);
    int DrawAngleLine(Vector3 center, Vector3 forword, float r, float a, int renderIndex);
    int DrawCircle(Vector3 point, float range, int renderIndex);
    int DrawViewCircle(Vector3 point, float a, int renderIndex);
    int DrawTLine(Transform* t0, Vector3 offset0, Transform* t1, Vector3 offset1, int renderIndex);
    int DrawTCLine(Transform* t0, Vector3 offset0, Transform* t1, Vector3 offset1, float radius,
                   int renderIndex);
    int DrawTCircle(Transform* t, Vector3 offset, float range, int renderIndex);
    void SetLineSize(int index, float startSize, float endSize);
    void RemoveLine(int index);
    SceneObject* GetLineRenderPrefab(int renderIndex);

    // The ring points around `centre`: x radius rx, z radius rz, k x 12 degrees apart.
    static void RingPoints(Vector3 centre, float rx, float rz, std::vector<Vector3>& out);
    static std::vector<Vector3> AnglePoints(Vector3 center, Vector3 forword, float r, float a);

    // The line objects of a drawing (one, two for a DrawTCLine; none for an unknown id).
    std::vector<LineRenderer*> linesOf(int index) const;
    int lastId() const { return _lineIndex; }
    LineRenderRef* lineRef() const { return m_lineRef.get(); }
    size_t drawingCount() const {
        return m_lines.size() + m_tLines.size() + m_tcLines.size() + m_tCircles.size();
    }

    Ref<Template> pfb_lineRenderRef;

private:
    bool ensureHolder();
    LineRenderer* makeLine(int renderIndex);
    void destroyLine(const Ref<LineRenderer>& line);
    void follow(TLineNode& node);
    void follow(TCLineNode& node);
    void follow(TCircleNode& node);

    std::map<int, Ref<LineRenderer>> m_lines;
    std::map<int, TLineNode> m_tLines;
    std::map<int, TCLineNode> m_tcLines;
    std::map<int, TCircleNode> m_tCircles;
    int32_t _lineIndex = 0;
    Ref<LineRenderRef> m_lineRef;
    std::vector<Vector3> ring_;
};

}  // namespace fern::host
