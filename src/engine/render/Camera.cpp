/*
 * Tracks the enabled cameras, converts points between world, viewport and screen space, and draws
 * a camera through the render device. The conversions all rest on two matrices and the pixel rect,
 * which are worked out afresh on each call from the transform, the settings and the target's size.
 * Drawing goes straight to the target when nothing is attached. Otherwise the device draws first,
 * then command buffers and image hooks run in a fixed order, handing pooled images from one to the
 * next. Attached code may destroy the camera midway, so rendering works on copies and checks that
 * the camera is alive before it reads members again.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"

namespace fern {
namespace {

// Without a running engine this yields a default-constructed screen, so size queries still have
// something to read.
const Screen& screenNow() {
    static const Screen fallback;
    Engine* engine = Engine::current();
    return engine ? engine->screen() : fallback;
}

}  // namespace

Camera::Camera() = default;

// The list holds raw pointers, so a dying camera must take itself out. Erasing is harmless if
// onDisable() already did it.
Camera::~Camera() {
    std::erase(enabledCameras(), this);
}

std::vector<Camera*>& Camera::enabledCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}

// Enabling twice keeps one entry and its place. Disabling and enabling again moves the camera to
// the end, which decides ties in depth.
void Camera::onEnable() {
    auto& cameras = enabledCameras();
    if (std::find(cameras.begin(), cameras.end(), this) == cameras.end()) cameras.push_back(this);
}

void Camera::onDisable() {
    std::erase(enabledCameras(), this);
}

// Sorts a copy, so the shared list keeps the order of enabling that the stable sort relies on for
// equal depths.
std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> cameras;
    for (Camera* c : enabledCameras())
        if (!c->isDestroyed()) cameras.push_back(c);
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](Camera* a, Camera* b) { return a->depth_ < b->depth_; });
    return cameras;
}

// For callers whose loop body may destroy cameras: each reference can be checked before use,
// unlike the pointers of allCameras().
std::vector<Ref<Camera>> Camera::allCameraRefs() {
    std::vector<Ref<Camera>> refs;
    for (Camera* c : allCameras())
        refs.emplace_back(c);
    return refs;
}

Camera* Camera::main() {
    for (Camera* c : allCameras())
        if (c->sceneObject() && c->sceneObject()->compareTag("MainCamera")) return c;
    return nullptr;
}

void Camera::setFieldOfView(float degrees) {
    // A non-finite angle resets to the default of 60 instead of keeping the old value; 200 becomes
    // 179.
    fieldOfView_ = std::isfinite(degrees) ? std::clamp(degrees, 0.00001f, 179.0f) : 60.0f;
}

float Camera::aspect() const {
    if (aspect_) return *aspect_;
    int h = pixelHeight();
    // Follows the viewport and not the whole target: the left half of a 1920x1080 screen gives 960
    // / 1080, about 0.89. A viewport without height gives 1 to avoid dividing by zero.
    return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

void Camera::setAspect(float aspect) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    // The previous aspect stays.
    if (!(aspect > 0.0f) || !std::isfinite(aspect)) {
        Log::warning("Camera '" + (sceneObject() ? sceneObject()->name() : name()) +
                     "': aspect must be positive");
        return;
    }
    aspect_ = aspect;
}

void Camera::setRect(Rect rect) {
    // Clips the edges, not the size: x = -0.25 with width 1 covers 0 to 0.75, so the stored width
    // is 0.75.
    float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
    float x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
    // A negative extent on either axis empties the rect on both, and render() then draws nothing.
    if (!(x0 <= x1) || !(y0 <= y1)) x1 = x0, y1 = y0;  // also catches NaN
    rect_ = Rect(x0, y0, x1 - x0, y1 - y0);
}

int Camera::targetWidth() const {
    if (RenderTexture* t = target_.get()) return t->width();
    return screenNow().width();
}

int Camera::targetHeight() const {
    if (RenderTexture* t = target_.get()) return t->height();
    return screenNow().height();
}

Rect Camera::pixelRect() const {
    float w = static_cast<float>(targetWidth()), h = static_cast<float>(targetHeight());
    return {rect_.x * w, rect_.y * h, rect_.width * w, rect_.height * h};
}

int Camera::pixelWidth() const {
    // Rounds to the nearest pixel: half of a 101 pixel wide target is 50.5 and gives 51.
    return static_cast<int>(std::lround(pixelRect().width));
}

int Camera::pixelHeight() const {
    return static_cast<int>(std::lround(pixelRect().height));
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    Matrix4x4 pose = Matrix4x4::identity();
    if (const Transform* t = transform()) pose = Matrix4x4::trs(t->position(), t->rotation(), Vector3::one());
    // The transform looks along +z but view space looks down -z, so z is flipped after the inverse
    // pose. A point 10 units ahead gets view z = -10.
    return Matrix4x4::scale({1, 1, -1}) * pose.inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    // While an override is set, the field of view, aspect, orthographic size and clip planes have
    // no effect on the matrix.
    if (projectionOverride_) return *projectionOverride_;
    float a = aspect();
    if (orthographic_) {
        // Size 5 with aspect 1.6 spans -8..8 across and -5..5 up.
        float h = orthographicSize_, w = orthographicSize_ * a;
        return Matrix4x4::ortho(-w, w, -h, h, near_, far_);
    }
    return Matrix4x4::perspective(fieldOfView_, a, near_, far_);
}

Vector3 Camera::worldToViewportPoint(Vector3 world) const {
    Vector4 view = worldToCameraMatrix() * Vector4(world, 1.0f);
    Vector4 clip = projectionMatrix() * view;
    float w = clip.w;
    if (w == 0.0f) w = 1e-7f;  // a point in the camera's plane: far off to the side, not a division by zero
    // Maps -1..1 to 0..1, so 0.5 becomes 0.75. The depth comes from view space, not from the
    // projected z, which keeps it in world units.
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -view.z};
}

Vector3 Camera::viewportToScreenPoint(Vector3 viewport) const {
    Rect r = pixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::screenToViewportPoint(Vector3 screen) const {
    Rect r = pixelRect();
    // An empty viewport divides by 1 instead of 0.
    float w = r.width > 0.0f ? r.width : 1.0f, h = r.height > 0.0f ? r.height : 1.0f;
    return {(screen.x - r.x) / w, (screen.y - r.y) / h, screen.z};
}

Vector3 Camera::worldToScreenPoint(Vector3 world) const {
    return viewportToScreenPoint(worldToViewportPoint(world));
}

Vector3 Camera::unprojectToView(float ndcX, float ndcY, float ndcZ) const {
    // The inverse projection yields homogeneous coordinates, so the result needs its own divide by
    // w.
    Vector4 p = projectionMatrix().inverse() * Vector4(ndcX, ndcY, ndcZ, 1.0f);
    return p.w != 0.0f ? Vector3(p.x / p.w, p.y / p.w, p.z / p.w) : Vector3(p.x, p.y, p.z);
}

Vector3 Camera::viewportToWorldPoint(Vector3 viewport) const {
    float x = viewport.x * 2.0f - 1.0f, y = viewport.y * 2.0f - 1.0f;
    Vector3 nearPoint = unprojectToView(x, y, -1.0f), farPoint = unprojectToView(x, y, 1.0f);
    // Along the line through both, the point whose view depth is the requested distance.
    float span = farPoint.z - nearPoint.z;
    // With planes at 0.3 and 1000, a depth of 10 gives t = (-10 + 0.3) / -999.7, about 0.0097.
    // Depths outside the planes extrapolate along the same line.
    float t = span != 0.0f ? (-viewport.z - nearPoint.z) / span : 0.0f;
    Vector3 view = nearPoint + (farPoint - nearPoint) * t;
    return cameraToWorldMatrix().multiplyPoint(view);
}

Vector3 Camera::screenToWorldPoint(Vector3 screen) const {
    return viewportToWorldPoint(screenToViewportPoint(screen));
}

// Ignores viewport.z. Taking points on both planes serves perspective and orthographic cameras
// alike, as no common eye point is assumed.
Ray Camera::viewportPointToRay(Vector3 viewport) const {
    float x = viewport.x * 2.0f - 1.0f, y = viewport.y * 2.0f - 1.0f;
    Matrix4x4 toWorld = cameraToWorldMatrix();
    Vector3 nearPoint = toWorld.multiplyPoint(unprojectToView(x, y, -1.0f));
    Vector3 farPoint = toWorld.multiplyPoint(unprojectToView(x, y, 1.0f));
    return Ray(nearPoint, farPoint - nearPoint);
}

Ray Camera::screenPointToRay(Vector3 screen) const {
    return viewportPointToRay(screenToViewportPoint(screen));
}

int Camera::addRenderImageHook(RenderImageHook hook) {
    int id = nextHookId_++;
    hooks_.push_back({id, std::move(hook)});
    return id;
}

void Camera::removeRenderImageHook(int id) {
    std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
}

CameraPass Camera::passInto(RenderTexture* target, bool wholeTarget) const {
    CameraPass pass;
    pass.cameraId = instanceId();
    pass.cameraName = sceneObject() ? sceneObject()->name() : name();
    pass.targetId = target ? target->instanceId() : 0;
    pass.targetName = target ? target->name() : std::string();
    // An image of the camera's own is already viewport-sized, so the pass fills it from 0,0; the
    // real target needs the viewport's offset. With wholeTarget set, target must not be null.
    Rect r = wholeTarget
                 ? Rect(0, 0, static_cast<float>(target->width()), static_cast<float>(target->height()))
                 : pixelRect();
    pass.viewport = {static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
                     static_cast<int>(std::lround(r.width)), static_cast<int>(std::lround(r.height))};
    pass.clearFlags = clearFlags_;
    pass.background = background_;
    pass.cullingMask = cullingMask_;
    pass.worldToCamera = worldToCameraMatrix();
    pass.projection = projectionMatrix();
    pass.depthTextureMode = depthTextureMode_;
    return pass;
}

void Camera::addCommandBuffer(CameraEvent event, CommandBuffer* buffer) {
    // Null is ignored. A buffer added twice to an event runs twice.
    if (buffer) buffers_.push_back({event, Ref<CommandBuffer>(buffer)});
}

void Camera::removeCommandBuffer(CameraEvent event, CommandBuffer* buffer) {
    // Drops every attachment of this buffer to the event, and sweeps out the event's destroyed
    // buffers as well.
    std::erase_if(buffers_, [&](const AttachedBuffer& b) {
        return b.event == event && (b.buffer.get() == buffer || !b.buffer.alive());
    });
}

std::vector<CommandBuffer*> Camera::commandBuffers(CameraEvent event) const {
    std::vector<CommandBuffer*> found;
    for (const AttachedBuffer& b : buffers_)
        if (b.event == event && b.buffer.alive()) found.push_back(b.buffer.get());
    return found;
}

int Camera::addOpaqueImageHook(RenderImageHook hook) {
    // Both hook lists draw ids from one counter, so an id is never in both, and passing it to the
    // other list's remove function does nothing.
    int id = nextHookId_++;
    opaqueHooks_.push_back({id, std::move(hook)});
    return id;
}

void Camera::removeOpaqueImageHook(int id) {
    std::erase_if(opaqueHooks_, [id](const Hook& h) { return h.id == id; });
}

void Camera::runCommandBuffers(CameraEvent event, RenderTexture* image) const {
    // A buffer may be detached or destroyed by what runs before it: walk a snapshot of weak references.
    std::vector<Ref<CommandBuffer>> buffers;
    for (const AttachedBuffer& b : buffers_)
        if (b.event == event) buffers.push_back(b.buffer);
    // Reads only the local snapshot, so the loop can go on even if a buffer destroyed this camera.
    for (const Ref<CommandBuffer>& b : buffers)
        if (b.alive()) b->execute(image);
}

void Camera::render() {
    RenderSystem* system = RenderSystem::current();
    if (!system) {
        Log::error("Camera '" + (sceneObject() ? sceneObject()->name() : name()) +
                   "': no render device to draw with");
        return;
    }
    RenderTexture* target = target_.get();
    if (target && !target->ensureCreated()) return;
    if (pixelWidth() < 1 || pixelHeight() < 1) return;
    // With nothing attached, a single device pass is enough and the shader globals below are left
    // untouched.
    if (hooks_.empty() && !hasStagesBeforeImageHooks()) {
        system->device().renderCamera(passInto(target, false));
        return;
    }

    // Image effects reconstruct depth and positions from the camera that drew the image they work on.
    const float n = near_, f = far_;
    // For a depth d from 0 (near) to 1 (far), 1 / (x * d + y) is the fraction of the far distance
    // and 1 / (z * d + w) the distance itself. With planes at 0.3 and 1000, d = 0 gives 0.3 from
    // the second form and d = 1 gives 1000.
    Shader::setGlobalVector("_ZBufferParams", {1.0f - f / n, f / n, (1.0f - f / n) / f, (f / n) / f});
    Shader::setGlobalVector("_ProjectionParams", {1.0f, n, f, 1.0f / f});
    if (const SceneObject* o = sceneObject()) {
        const Vector3 p = o->transform()->position();
        Shader::setGlobalVector("_WorldSpaceCameraPos", {p.x, p.y, p.z, 1.0f});
    }

    // With hooks the camera draws into an image of its own size, which the hooks hand down the chain and the
    // last one writes to the real target. Command buffers alone run on the target itself.
    RenderTexturePool& pool = system->temporaries();
    const int w = pixelWidth(), h = pixelHeight();
    const RenderTextureFormat format =
        allowHDR_ ? RenderTextureFormat::DefaultHDR : RenderTextureFormat::Default;
    // Decides who owns source: true means a pooled image that must be released, false means the
    // real target, which must never go back to the pool.
    const bool ownImage = !hooks_.empty() || !opaqueHooks_.empty();
    RenderTexture* source = ownImage ? pool.get(w, h, 24, format) : target;
    if (ownImage && !source) return;
    system->device().renderCamera(ownImage ? passInto(source, true) : passInto(target, false));
    // Hooks and buffers may destroy the target or the camera, so both are held by references that
    // are looked up again after they ran.
    Ref<RenderTexture> finalTarget(target);
    Ref<Camera> self(this);
    runCommandBuffers(CameraEvent::AfterDepthTexture, source);
    // A hook may add or remove hooks, or destroy the camera: run the ones there were when drawing ended.
    std::vector<Hook> opaque = opaqueHooks_;
    for (const Hook& hook : opaque) {
        RenderTexture* destination = pool.get(w, h, 24, format);
        // Without a new image the remaining opaque hooks are skipped; source still holds the last
        // finished image and goes on to the later stages.
        if (!destination) break;
        hook.hook(source, destination);
        pool.release(source);
        source = destination;
    }
    if (self.alive()) runCommandBuffers(CameraEvent::AfterImageEffectsOpaque, source);
    // Copied only now, so hooks added or removed by the earlier stages count, while changes made
    // during the loop below do not.
    std::vector<Hook> hooks = self.alive() ? hooks_ : std::vector<Hook>{};
    // Only opaque hooks ran, or the camera is gone: the image still has to reach the real target.
    if (hooks.empty() && ownImage) {
        Graphics::blit(source, finalTarget.get());
        pool.release(source);
        return;
    }
    // With three hooks the images go source to A, A to B, and B to the final target, each input
    // being released once its hook has read it.
    for (size_t i = 0; i < hooks.size(); ++i) {
        const bool last = i + 1 == hooks.size();
        RenderTexture* destination = last ? finalTarget.get() : pool.get(w, h, 0, format);
        if (!last && !destination) break;
        hooks[i].hook(source, destination);
        // A command buffer may have added the first hook during this render; source is then the
        // real target at i = 0 and must not be released.
        if (ownImage || i > 0) pool.release(source);
        source = destination;
    }
    // Applies when the loop broke off for want of an image, leaving source pooled. After a full
    // run source is the final target, or null for the screen.
    if (ownImage && source && source != finalTarget.get()) pool.release(source);
}

}  // namespace fern
