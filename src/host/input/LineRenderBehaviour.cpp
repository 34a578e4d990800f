/*
 * Moves the points of a line and mirrors the first two into shader values and the position of an
 * end effect. SetStart and SetEnd write the line first and then read the points back from it, so
 * the line stays the one source of the geometry. The references to the line and the renderer are
 * looked up in awake, and each use tests them again.
 */
#include "host/input/LineRenderBehaviour.h"

#include "engine/core/SceneObject.h"
#include "engine/math/Vector4.h"
#include "engine/render/Material.h"

namespace fern::host {

void LineRenderBehaviour::awake() {
    Line = Ref<LineRenderer>(getComponent<LineRenderer>());
}

void LineRenderBehaviour::SetPointsCount(int count) {
    if (LineRenderer* line = Line.get()) line->setPositionCount(count);
}

void LineRenderBehaviour::SetPosition(int index, float x, float y, float z) {
    if (LineRenderer* line = Line.get()) line->setPosition(index, Vector3(x, y, z));
}

void LineRenderBehaviour::SetSize(float start, float end) {
    if (LineRenderer* line = Line.get()) line->setWidth(start, end);
}

void LineRenderBean::awake() {
    LineRenderBehaviour::awake();
    Ren = Ref<Renderer>(getComponent<Renderer>());
    // Both points must exist before updateDistance reads indices 0 and 1.
    SetPointsCount(2);
    updateDistance();
    // Places the effect on the line's initial end, so that it does not wait for the first SetEnd.
    if (Transform* effect = EndEffect.get(); effect && Line) effect->setPosition(Line->getPosition(1));
}

void LineRenderBean::updateDistance() {
    Renderer* ren = Ren.get();
    LineRenderer* line = Line.get();
    if (!ren || !line) return;
    Material* material = ren->material();
    if (!material) return;
    const Vector3 start = line->getPosition(0);
    material->setFloat("_Distance", distance(start, line->getPosition(1)));
    material->setVector("_Position", Vector4(start.x, start.y, start.z, 0.0f));
}

void LineRenderBean::SetStart(float x, float y, float z) {
    SetPosition(0, x, y, z);
    updateDistance();
}

void LineRenderBean::SetEnd(float x, float y, float z) {
    SetPosition(1, x, y, z);
    Renderer* ren = Ren.get();
    LineRenderer* line = Line.get();
    if (!ren || !line) return;
    // The start has not moved, so only the length is refreshed and "_Position" keeps its value.
    if (Material* material = ren->material())
        material->setFloat("_Distance", distance(line->getPosition(0), line->getPosition(1)));
    if (Transform* effect = EndEffect.get()) effect->setPosition(line->getPosition(1));
}

void LineRenderBean::SetProcess(float p) {
    if (Renderer* ren = Ren.get())
        if (Material* material = ren->material()) material->setFloat("_Progress", p);
}

void LineRenderBean::SetSize(float start, float end) {
    LineRenderBehaviour::SetSize(start, end);
    // The scale is twice the end width on each axis: an end width of 0.5 gives a scale of 1.
    if (Transform* effect = EndEffect.get()) effect->setLocalScale(Vector3(2 * end, 2 * end, 2 * end));
}

}  // namespace fern::host
