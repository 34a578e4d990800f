/*
 * Distorts a camera's image in frames in which an emitter is active. The two components share one
 * static flag: the post process clears it in update(), each emitter sets it in lateUpdate(), and
 * OnRenderImage() reads it when the camera renders. The flag therefore has to be raised anew every
 * frame, and the effect ends by itself once no emitter runs.
 */
#include "host/render/AirDistortion.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderSystem.h"
#include "host/render/EngineManager.h"
#include "host/render/PostProcessShaders.h"

namespace fern::host {

void AirDistortion::lateUpdate() {
    AirDistortionPostProcess::mEnable = true;
}

AirDistortionPostProcess::~AirDistortionPostProcess() {
    if (material) releaseObject(*material);
}

void AirDistortionPostProcess::awake() {
    RenderSystem* system = RenderSystem::current();
    // Without a render system or the shader the material stays null, and images are then copied
    // unchanged.
    if (Shader* shader = system ? system->shaders().get(kAirDistortionShader) : nullptr)
        material = std::make_unique<Material>(shader, std::string(kAirDistortionShader));
    Transform* parent = transform()->parent();
    if (parent) engineManager = parent->sceneObject()->getComponent<EngineManager>();
}

void AirDistortionPostProcess::onEnable() {
    m_camera = sceneObject()->getComponent<Camera>();
    // The hook captures this, so onDisable() has to remove it before the component goes away. A
    // hook id of 0 stands for none.
    if (m_camera)
        m_hook = m_camera->addRenderImageHook([this](RenderTexture* s, RenderTexture* d) { OnRenderImage(s, d); });
}

void AirDistortionPostProcess::onDisable() {
    if (m_camera && m_hook) m_camera->removeRenderImageHook(m_hook);
    m_hook = 0;
    m_camera = nullptr;
}

void AirDistortionPostProcess::update() {
    mEnable = false;
}

void AirDistortionPostProcess::RefreshParameters(EngineManager& manager) {
    // The values go to the material and stay there until the next call; without a material there
    // is nothing to set.
    if (!material) return;
    material->setVector("_DistortionParam", manager.airDistortionParamter);
    material->setVector("_DistortionUVParam", manager.airDistortionUVParamter);
    material->setTexture("_NoiseTex", manager.airDistortionNoiseTex.get());
}

void AirDistortionPostProcess::OnRenderImage(RenderTexture* source, RenderTexture* destination) {
    if (mEnable && engineManager && material)
        Graphics::blit(source, destination, material.get(), 0);
    else
        Graphics::blit(source, destination);
}

}  // namespace fern::host
