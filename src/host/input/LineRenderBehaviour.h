#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Renderer.h"

namespace fern::host {

// Sets the points and widths of the line on its object (found when created); each operation does nothing
// when the object has no line.
class LineRenderBehaviour : public Component {
public:
    FERN_OBJECT(LineRenderBehaviour, Component)

    void awake() override;

    void SetPointsCount(int count);
    void SetPosition(int index, float x, float y, float z);
    void SetSize(float start, float end);

    Ref<LineRenderer> Line;
};

// A two-point line that also tells its material where it runs ("_Distance", the length; "_Position", the
// start; "_Progress", set by SetProcess) and keeps an end effect at its end, scaled to its end width.
class LineRenderBean : public LineRenderBehaviour {
public:
    FERN_OBJECT(LineRenderBean, LineRenderBehaviour)

    void awake() override;

    void SetStart(float x, float y, float z);
    void SetEnd(float x, float y, float z);
    void SetStart(Vector3 p) { SetStart(p.x, p.y, p.z); }
    void SetEnd(Vector3 p) { SetEnd(p.x, p.y, p.z); }
    void SetProcess(float p);
    void SetSize(float start, float end);

    Ref<Transform> EndEffect;
    Ref<Renderer> Ren;

private:
    void updateDistance();
};

}  // namespace fern::host
