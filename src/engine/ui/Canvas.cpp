/*
 * Lays root screen-space canvases out and decides the order in which canvases draw. onEnable and
 * onDisable maintain one shared list of enabled canvases. update, forceUpdateCanvases and the
 * setters that affect geometry end in refreshLayout, which writes anchors, size, scale, rotation
 * and position to the RectTransform. The getters for mode, camera, plane distance and scale answer
 * from the root canvas, so a nested canvas's own stored values are passed over while it stays
 * nested.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"

namespace fern {

namespace {
// Shared by all canvases and only incremented, so a canvas that is enabled again gets the highest
// serial and draws after its equals.
long nextEnableSerial = 0;

// Null covers world space as well as overlay and camera mode without a camera, so callers that
// must tell these apart also check the mode.
Camera* layoutCamera(const Canvas& canvas) {
    return canvas.renderMode() == RenderMode::ScreenSpaceCamera ? canvas.worldCamera() : nullptr;
}
}  // namespace

Canvas::Canvas() = default;

Canvas::~Canvas() {
    // The list holds raw pointers, so none may outlive its canvas. After onDisable this finds
    // nothing to erase.
    std::erase(enabledCanvases(), this);
}

std::vector<Canvas*>& Canvas::enabledCanvases() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

void Canvas::onEnable() {
    enableSerial_ = ++nextEnableSerial;
    enabledCanvases().push_back(this);
    refreshLayout();
}

void Canvas::onDisable() {
    std::erase(enabledCanvases(), this);
}

void Canvas::update() {
    refreshLayout();
}

bool Canvas::drawsBefore(const Canvas& a, const Canvas& b) {
    auto key = [](const Canvas& c) {
        Camera* camera = layoutCamera(c);
        bool overlay = camera == nullptr && c.renderMode() != RenderMode::WorldSpace;
        float depth = camera ? camera->depth() : 0.0f;
        // Tuples compare from left to right, and false sorts before true, which puts overlays
        // last. A world-space canvas counts as depth 0, so it draws after a camera canvas at depth
        // -1 and before one at depth 1. The serial settles whatever is still equal.
        return std::make_tuple(overlay, depth, c.sortingOrder(), c.nestingDepth(), c.enableSerial_);
    };
    return key(a) < key(b);
}

void Canvas::forceUpdateCanvases() {
    // A copy: laying out moves transforms, whose listeners may enable or disable canvases.
    std::vector<Ref<Canvas>> canvases(enabledCanvases().begin(), enabledCanvases().end());
    for (const Ref<Canvas>& canvas : canvases)
        if (canvas.alive()) canvas->refreshLayout();
}

std::vector<Canvas*> Canvas::drawOrder() {
    std::vector<Canvas*> order = enabledCanvases();
    std::stable_sort(order.begin(), order.end(), [](Canvas* a, Canvas* b) { return drawsBefore(*a, *b); });
    return order;
}

Canvas* Canvas::parentCanvas() const {
    SceneObject* owner = sceneObject();
    if (!owner || !owner->transform()) return nullptr;
    // Starts at the parent so that a canvas never finds itself. A disabled canvas is passed over,
    // and its children attach to the next enabled one above.
    for (Transform* t = owner->transform()->parent(); t; t = t->parent()) {
        auto* c = t->sceneObject()->getComponent<Canvas>();
        if (c && c->enabled()) return c;
    }
    return nullptr;
}

Canvas* Canvas::rootCanvas() const {
    const Canvas* c = this;
    // Ends with this canvas itself when no enabled canvas stands above it, so the result is never
    // null.
    while (Canvas* p = c->parentCanvas())
        c = p;
    return const_cast<Canvas*>(c);
}

int Canvas::nestingDepth() const {
    int depth = 0;
    for (Canvas* p = parentCanvas(); p; p = p->parentCanvas())
        ++depth;
    return depth;
}

RenderMode Canvas::renderMode() const {
    const Canvas* root = rootCanvas();
    // The comparison ends the recursion: the root is its own root and answers from its field. The
    // other inherited getters follow the same pattern.
    return root == this ? renderMode_ : root->renderMode();
}

void Canvas::setRenderMode(RenderMode mode) {
    renderMode_ = mode;
    refreshLayout();
}

Camera* Canvas::worldCamera() const {
    const Canvas* root = rootCanvas();
    return root == this ? worldCamera_.get() : root->worldCamera();
}

void Canvas::setWorldCamera(Camera* camera) {
    worldCamera_ = camera;
    refreshLayout();
}

float Canvas::planeDistance() const {
    const Canvas* root = rootCanvas();
    return root == this ? planeDistance_ : root->planeDistance();
}

void Canvas::setPlaneDistance(float distance) {
    if (!std::isfinite(distance)) return;
    planeDistance_ = distance;
    refreshLayout();
}

int Canvas::sortingOrder() const {
    // The climb stops at the first canvas that overrides sorting or has no parent. A child with
    // order 9 and no override, under a root with order 5, gives 5.
    if (overrideSorting_) return sortingOrder_;
    Canvas* parent = parentCanvas();
    return parent ? parent->sortingOrder() : sortingOrder_;
}

void Canvas::setSortingOrder(int order) {
    sortingOrder_ = order;
}

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    return root == this ? scaleFactor_ : root->scaleFactor();
}

void Canvas::setScaleFactor(float factor) {
    // Written as a negated comparison so that NaN is refused too. refreshLayout divides by this
    // factor.
    if (!(factor > 0.0f) || !std::isfinite(factor)) {
        Log::warning("Canvas.scaleFactor must be above zero (" + std::to_string(factor) + " refused)");
        return;
    }
    scaleFactor_ = factor;
    refreshLayout();
}

Vector2 Canvas::pixelSize() const {
    if (Camera* camera = layoutCamera(*this))
        return {static_cast<float>(camera->pixelWidth()), static_cast<float>(camera->pixelHeight())};
    Engine* engine = Engine::current();
    if (!engine) return {};
    return {static_cast<float>(engine->screen().width()), static_cast<float>(engine->screen().height())};
}

void Canvas::refreshLayout() {
    SceneObject* owner = sceneObject();
    // A world-space canvas keeps the transform it was given. Reading renderMode_ directly is
    // enough here, since the canvas is known to be a root by then.
    if (!owner || !isRootCanvas() || renderMode_ == RenderMode::WorldSpace) return;
    RectTransform* rt = owner->rectTransform();
    if (!rt) return;
    Vector2 pixels = pixelSize();
    float factor = scaleFactor_;
    Vector2 size{pixels.x / factor, pixels.y / factor};
    auto assign = [](Vector2 now, Vector2 want, auto&& set) {
        if (now.x != want.x || now.y != want.y) set(want);
    };
    // With both anchors on the same point, sizeDelta is the full size of the rect and does not
    // depend on a parent's size.
    assign(rt->anchorMin(), Vector2{0, 0}, [&](Vector2 v) { rt->setAnchorMin(v); });
    assign(rt->anchorMax(), Vector2{0, 0}, [&](Vector2 v) { rt->setAnchorMax(v); });
    assign(rt->pivot(), Vector2{0.5f, 0.5f}, [&](Vector2 v) { rt->setPivot(v); });
    assign(rt->sizeDelta(), size, [&](Vector2 v) { rt->setSizeDelta(v); });

    Vector3 position;
    Quaternion rotation = Quaternion::identity();
    float scale = factor;
    if (Camera* camera = layoutCamera(*this)) {
        Transform* ct = camera->transform();
        float distance = planeDistance_;
        position = ct->position() + ct->forward() * distance;
        rotation = ct->rotation();
        // The height of the camera's view in world units; in perspective it grows with the plane
        // distance.
        float worldHeight = camera->orthographic()
                                ? 2.0f * camera->orthographicSize()
                                : 2.0f * distance * std::tan(camera->fieldOfView() * Mathf::kDeg2Rad * 0.5f);
        // Makes the rect exactly as high as the view. With an orthographic size of 5, 1000 pixels
        // and a factor of 2, the rect is 500 high and the view 10, so the scale is 0.02. A height
        // of zero would divide by zero, hence the fallback to 1.
        scale = pixels.y > 0.0f ? worldHeight / size.y : 1.0f;
    } else {
        // The pivot is the centre, so half the screen puts the lower left corner at the origin:
        // 1920 x 1080 gives (960, 540).
        position = Vector3(pixels.x * 0.5f, pixels.y * 0.5f, 0.0f);
    }
    Vector3 scale3{scale, scale, scale};
    Vector3 oldScale = rt->localScale();
    if (oldScale.x != scale3.x || oldScale.y != scale3.y || oldScale.z != scale3.z) rt->setLocalScale(scale3);
    // Only real changes: every set invalidates the world matrices of the whole UI tree below.
    Quaternion oldRotation = rt->rotation();
    if (oldRotation.x != rotation.x || oldRotation.y != rotation.y || oldRotation.z != rotation.z ||
        oldRotation.w != rotation.w)
        rt->setRotation(rotation);
    Vector3 oldPosition = rt->position();
    if (oldPosition.x != position.x || oldPosition.y != position.y || oldPosition.z != position.z)
        rt->setPosition(position);
}

}  // namespace fern
