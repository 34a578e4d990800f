/*
 * Holds three camera helpers that work independently of each other. DepthCopySetup publishes a
 * camera's depth target as a global texture, MirrorCamera renders the scene reflected in a
 * horizontal plane at the player's height, and ModelRenderTexture shows a camera's picture in a UI
 * image. Each sets up its resources in start() and detaches them from the camera before they are
 * freed.
 */
#include "host/render/CameraHelpers.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Shader.h"
#include "engine/ui/Image.h"
#include "host/render/PlanarReflection.h"

namespace fern::host {

DepthCopySetup::~DepthCopySetup() {
    detach();
}

void DepthCopySetup::start() {
    m_camera = sceneObject()->getComponent<Camera>();
    m_afterDepthTexturePass = std::make_unique<CommandBuffer>(kBufferName);
    // Recorded once and run by the camera after each depth texture pass; the identifier stands for
    // the target active at that point, not for the one active now.
    m_afterDepthTexturePass->setGlobalTexture(kDepthMap, RenderTargetIdentifier::currentActive());
    if (m_camera) m_camera->addCommandBuffer(CameraEvent::AfterDepthTexture, m_afterDepthTexturePass.get());
}

void DepthCopySetup::onDestroy() {
    detach();
}

// The camera was given a plain pointer to the buffer, so it must be removed before the buffer is
// freed. Clearing m_camera makes a second call harmless, as onDestroy() and the destructor both
// come here.
void DepthCopySetup::detach() {
    if (m_camera && m_afterDepthTexturePass)
        m_camera->removeCommandBuffer(CameraEvent::AfterDepthTexture, m_afterDepthTexturePass.get());
    m_camera = nullptr;
}

MirrorCamera::~MirrorCamera() {
    if (m_black) releaseObject(*m_black);
    if (m_ownTex) {
        m_ownTex->release();
        releaseObject(*m_ownTex);
    }
}

void MirrorCamera::onDestroy() {
    // Only the texture made here is taken off the camera; one supplied from outside stays in
    // place.
    if (mirrorCam && mirrorCam->targetTexture() == m_ownTex.get()) mirrorCam->setTargetTexture(nullptr);
    if (m_ownTex) m_ownTex->release();
}

void MirrorCamera::start() {
    mirrorCam = sceneObject()->getComponent<Camera>();
    // A texture assigned beforehand is used as it is, and m_ownTex then stays empty.
    if (!mirrorTex) {
        // An 8-bit depth request: the smallest depth buffer devices have is 16 bits.
        m_ownTex = std::make_unique<RenderTexture>(kMirrorSize, kMirrorSize, 16, RenderTextureFormat::ARGB32, "Mirror");
        mirrorTex = m_ownTex.get();
    }
    if (mirrorCam) mirrorCam->setTargetTexture(mirrorTex.get());
}

void MirrorCamera::mirrorSwitch() {
    if (mirrorCam) mirrorCam->setEnabled(!mirrorCam->enabled());
}

// Made on first use and kept for later frames: a single opaque black pixel.
Texture2D* MirrorCamera::blackTexture() {
    if (!m_black) {
        m_black = std::make_unique<Texture2D>(1, 1, TextureFormat::RGBA32, "Mirror off");
        m_black->setPixels({0, 0, 0, 255});
        m_black->apply();
    }
    return m_black.get();
}

bool MirrorCamera::GetMirror() const {
    return mirrorCam && mirrorCam->enabled();
}

void MirrorCamera::update() {
    Camera* main = sceneCamera ? sceneCamera.get() : Camera::main();
    if (main && player) {
        const Vector3 p = main->transform()->position();
        const Vector3 e = main->transform()->eulerAngles();
        const float height = player->transform()->position().y;
        // Reflects the height in the plane: with the player at 1 and the camera at 3, the mirror
        // camera goes to 2 * 1 - 3 = -1. Negating the pitch turns a downward view into an equally
        // steep upward one.
        transform()->setPosition({p.x, 2.0f * height - p.y, p.z});
        transform()->setEulerAngles({-e.x, e.y, e.z});
        if (mirrorCam) {
            // Clip what lies under the mirror plane: it must not show in the reflection.
            mirrorCam->resetProjectionMatrix();
            const Vector4 plane =
                PlanarReflection::PlaneInView(mirrorCam->worldToCameraMatrix(), {0, height, 0}, {0, 1, 0});
            mirrorCam->setProjectionMatrix(PlanarReflection::ObliqueProjection(mirrorCam->projectionMatrix(), plane));
        }
    }
    // Published even without a camera or player to follow. While the mirror is off, shaders read
    // black instead of the last reflection; the cast gives both branches one pointer type.
    Shader::setGlobalTexture("_MirrorTex", GetMirror() ? static_cast<Texture*>(mirrorTex.get()) : blackTexture());
    Shader::setGlobalTexture("_MirrorNormalTex", normalTex.get());
}

ModelRenderTexture::~ModelRenderTexture() {
    if (m_texture) {
        // The camera lets go of the texture before it is released, but only if it still renders
        // into this one.
        if (m_Camera && m_Camera->targetTexture() == m_texture.get()) m_Camera->setTargetTexture(nullptr);
        m_texture->release();
        releaseObject(*m_texture);
    }
}

void ModelRenderTexture::start() {
    m_texture = std::make_unique<RenderTexture>(kSize, kSize, 0, RenderTextureFormat::Default, "Model");
    // The camera and the image are both optional: the camera draws into the texture and the image
    // on this object displays it.
    if (m_Camera) m_Camera->setTargetTexture(m_texture.get());
    if (RawImage* image = sceneObject()->getComponent<RawImage>()) image->setTexture(m_texture.get());
}

}  // namespace fern::host
