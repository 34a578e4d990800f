#pragma once

#include "engine/core/Component.h"

namespace fern {
class Canvas;
class SceneObject;
class Transform;
}  // namespace fern

namespace fern::host {

// Sorting orders of renderers and nested canvases inside UI panels. Orders from -20 to 20 are relative to
// the panel that holds them and are shifted once into its range at start-up; orders outside that window are
// taken as absolute and kept.
class SortingWindow {
public:
    static constexpr int kMin = -20;
    static constexpr int kMax = 20;
    static bool IsRelative(int order) { return order >= kMin && order <= kMax; }
    // The nearest canvas on `object` or above it; null when none.
    static Canvas* NearestCanvas(const SceneObject* object);
    // The drawing order panels fall back to when no canvas holds them: the manager's top order.
    static int TopOrder();
};

// Puts effects (particles, sprites) inside a UI panel into the panel's drawing order: before its first frame
// it adds the order of the nearest canvas above to every renderer below whose order is relative, then
// disables itself. The shared operations move whole subtrees of renderers and canvases.
class SPRenderOrder : public Component {
public:
    FERN_OBJECT(SPRenderOrder, Component)

    // The sorting order of the canvas on the nearest ancestor of `obj` (starting at its parent); 0 when
    // `obj` is absent or no ancestor has one.
    static int GetCanvasBaseOrder(const SceneObject* obj);
    // Lifts everything under `t` above all layers: the manager's top order is added to every renderer and
    // every sorting-overriding canvas, and `t` gets an overriding canvas at that order if it has none.
    // Returns the largest order seen (at least the top order).
    static int ForceCanvasTop(Transform* t);
    // Adds (or subtracts) `baseOrder` to every renderer and sorting-overriding canvas under `obj`, inactive
    // ones included.
    static void ForceRenderOrder(const SceneObject* obj, int baseOrder);
    static void RecoverRenderOrder(const SceneObject* obj, int baseOrder);

    void start() override;

    int defaultMax = 0;  // kept for templates; nothing reads it
};

}  // namespace fern::host
