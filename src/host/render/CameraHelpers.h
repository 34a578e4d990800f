#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/Texture.h"

namespace fern {
class SceneObject;
}

namespace fern::host {

// Publishes its camera's depth texture under the global name "_MyDepthMap" once the depth pass is drawn.
class DepthCopySetup : public Component {
public:
    FERN_OBJECT(DepthCopySetup, Component)
    static constexpr const char* kBufferName = "depthmap Copy";
    static constexpr const char* kDepthMap = "_MyDepthMap";

    ~DepthCopySetup() override;
    void start() override;
    void onDestroy() override;

    std::unique_ptr<CommandBuffer> m_afterDepthTexturePass;

private:
    void detach();
    Ref<Camera> m_camera;
};

// A planar reflection: the camera mirrors the main camera about the horizontal plane at the player's
// height, clips what lies below that plane (oblique near plane) and publishes "_MirrorTex".
class MirrorCamera : public Component {
public:
    FERN_OBJECT(MirrorCamera, Component)
    static constexpr int kMirrorSize = 512;

    ~MirrorCamera() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    void mirrorSwitch();
    bool GetMirror() const;

    Ref<Camera> sceneCamera;
    Ref<SceneObject> player;
    Ref<RenderTexture> mirrorTex;
    Ref<Texture> normalTex;
    Ref<Camera> mirrorCam;

private:
    // The engine's black texture stands for the mirror while it is off.
    Texture2D* blackTexture();
    std::unique_ptr<RenderTexture> m_ownTex;
    std::unique_ptr<Texture2D> m_black;
};

// Shows what a model camera draws in the UI raw image on the same object.
class ModelRenderTexture : public Component {
public:
    FERN_OBJECT(ModelRenderTexture, Component)
    static constexpr int kSize = 1024;

    ~ModelRenderTexture() override;
    void start() override;

    Ref<Camera> m_Camera;

private:
    std::unique_ptr<RenderTexture> m_texture;
};

}  // namespace fern::host
