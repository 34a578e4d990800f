#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Texture.h"

namespace fern {

// A view of the scene. It looks along its transform's forward (+z); its scale does not matter. It draws into
// its target texture, or the screen without one, within its normalised viewport rect. Screen points are in
// pixels of the target from the bottom-left corner of the target (not of the viewport); viewport points are
// 0..1 across the camera's rect. The z of a screen or viewport point is the distance in front of the camera
// in world units.
class Camera : public Component {
public:
    FERN_OBJECT(Camera, Component)

    // Called after the camera rendered, with the image it drew (source) and where the result must end up
    // (destination, null for the screen). The hook writes the destination, typically with Graphics::blit.
    using RenderImageHook = std::function<void(RenderTexture* source, RenderTexture* destination)>;

    Camera();
    ~Camera() override;

    void onEnable() override;
    void onDisable() override;

    // The first enabled camera tagged "MainCamera" in depth order; null when none.
    static Camera* main();
    // Enabled cameras on active objects, lowest depth first (ties in the order they were enabled).
    static std::vector<Camera*> allCameras();
    static std::vector<Ref<Camera>> allCameraRefs();
    static int allCamerasCount() { return static_cast<int>(enabledCameras().size()); }

    bool orthographic() const { return orthographic_; }
    void setOrthographic(bool value) { orthographic_ = value; }
    // Vertical, in degrees (clamped to 0.00001..179).
    float fieldOfView() const { return fieldOfView_; }
    void setFieldOfView(float degrees);
    // Half the vertical size of the orthographic view in world units.
    float orthographicSize() const { return orthographicSize_; }
    void setOrthographicSize(float size) { orthographicSize_ = size; }
    float nearClipPlane() const { return near_; }
    void setNearClipPlane(float distance) { near_ = distance; }
    float farClipPlane() const { return far_; }
    void setFarClipPlane(float distance) { far_ = distance; }
    float depth() const { return depth_; }
    void setDepth(float depth) { depth_ = depth; }

    // Width over height of the pixel rect unless set; resetAspect() goes back to that.
    float aspect() const;
    void setAspect(float aspect);
    void resetAspect() { aspect_.reset(); }

    // The normalised viewport, clipped to 0..1.
    Rect rect() const { return rect_; }
    void setRect(Rect rect);
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // The size of what it draws into: the target texture, else the screen.
    int targetWidth() const;
    int targetHeight() const;

    RenderTexture* targetTexture() const { return target_.get(); }
    void setTargetTexture(RenderTexture* texture) { target_ = texture; }

    CameraClearFlags clearFlags() const { return clearFlags_; }
    void setClearFlags(CameraClearFlags flags) { clearFlags_ = flags; }
    Color backgroundColor() const { return background_; }
    void setBackgroundColor(Color color) { background_ = color; }
    int cullingMask() const { return cullingMask_; }
    void setCullingMask(int mask) { cullingMask_ = mask; }
    bool allowMSAA() const { return allowMSAA_; }
    void setAllowMSAA(bool allow) { allowMSAA_ = allow; }
    bool allowHDR() const { return allowHDR_; }
    void setAllowHDR(bool allow) { allowHDR_ = allow; }

    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const { return worldToCameraMatrix().inverse(); }
    Matrix4x4 projectionMatrix() const;
    // A projection of the caller's own (an oblique near plane, say) instead of the one from the camera's
    // settings; resetProjectionMatrix() goes back.
    void setProjectionMatrix(const Matrix4x4& projection) { projectionOverride_ = projection; }
    void resetProjectionMatrix() { projectionOverride_.reset(); }

    Vector3 worldToViewportPoint(Vector3 world) const;
    Vector3 worldToScreenPoint(Vector3 world) const;
    Vector3 viewportToWorldPoint(Vector3 viewport) const;
    Vector3 screenToWorldPoint(Vector3 screen) const;
    Vector3 screenToViewportPoint(Vector3 screen) const;
    Vector3 viewportToScreenPoint(Vector3 viewport) const;
    // From the near plane through the point, in world space.
    Ray viewportPointToRay(Vector3 viewport) const;
    Ray screenPointToRay(Vector3 screen) const;

    // Extra textures the camera renders for image effects (bit flags).
    enum DepthTextureMode { kDepthNone = 0, kDepth = 1, kDepthNormals = 2 };
    int depthTextureMode() const { return depthTextureMode_; }
    void setDepthTextureMode(int mode) { depthTextureMode_ = mode; }

    // Command buffers run at their event every time the camera renders, in the order they were added. The
    // camera holds them weakly: a destroyed buffer is skipped.
    void addCommandBuffer(CameraEvent event, CommandBuffer* buffer);
    void removeCommandBuffer(CameraEvent event, CommandBuffer* buffer);
    std::vector<CommandBuffer*> commandBuffers(CameraEvent event) const;

    // Hooks that run on the image after opaque geometry and before transparent geometry, each writing the
    // destination it is given; they see the image before the end-of-render hooks do.
    int addOpaqueImageHook(RenderImageHook hook);
    void removeOpaqueImageHook(int id);

    int addRenderImageHook(RenderImageHook hook);
    void removeRenderImageHook(int id);
    size_t renderImageHookCount() const { return hooks_.size(); }

    // Draws this camera now on the current render system's device, then runs its render image hooks.
    void render();

private:
    struct Hook {
        int id;
        RenderImageHook hook;
    };
    static std::vector<Camera*>& enabledCameras();
    // A view-space point (camera looking down -z) for normalised device x, y, z.
    Vector3 unprojectToView(float ndcX, float ndcY, float ndcZ) const;
    CameraPass passInto(RenderTexture* target, bool wholeTarget) const;

    bool orthographic_ = false;
    float fieldOfView_ = 60.0f;
    float orthographicSize_ = 5.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    float depth_ = 0.0f;
    std::optional<float> aspect_;
    std::optional<Matrix4x4> projectionOverride_;
    Rect rect_{0, 0, 1, 1};
    Ref<RenderTexture> target_;
    CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
    Color background_{0.19f, 0.30f, 0.47f, 0.0f};
    int cullingMask_ = -1;
    bool allowMSAA_ = true;
    bool allowHDR_ = false;
    struct AttachedBuffer {
        CameraEvent event;
        Ref<CommandBuffer> buffer;
    };
    void runCommandBuffers(CameraEvent event, RenderTexture* image) const;
    bool hasStagesBeforeImageHooks() const { return !opaqueHooks_.empty() || !buffers_.empty(); }

    std::vector<Hook> hooks_;
    std::vector<Hook> opaqueHooks_;
    std::vector<AttachedBuffer> buffers_;
    int nextHookId_ = 1;
    int depthTextureMode_ = kDepthNone;
};

}  // namespace fern
