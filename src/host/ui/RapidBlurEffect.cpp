/*
 * Blurs what a camera has rendered by shrinking the image and running shader passes over it. While
 * enabled, the effect hooks into the camera on its own object, and OnRenderImage does the work on
 * pooled temporary textures. The settings travel from the fields to the shared statics in start
 * and back in every update.
 */
#include "host/ui/RapidBlurEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"

namespace fern::host {

RapidBlurEffect::RapidBlurEffect() = default;

RapidBlurEffect::~RapidBlurEffect() {
    releaseMaterial();
}

void RapidBlurEffect::start() {
    ChangeValue = DownSampleNum;
    ChangeValue2 = BlurSpreadSize;
    ChangeValue3 = BlurIterations;
    m_shader = Shader::find(kShaderName);
    if (!SystemInfo::supportsImageEffects()) {
        Log::warning("RapidBlurEffect: the device has no image effects; the blur stays off");
        setEnabled(false);
    }
}

void RapidBlurEffect::update() {
    DownSampleNum = ChangeValue;
    BlurSpreadSize = ChangeValue2;
    BlurIterations = ChangeValue3;
}

void RapidBlurEffect::onEnable() {
    m_camera = sceneObject()->getComponent<Camera>();
    if (!m_camera) {
        Log::warning("RapidBlurEffect on '" + sceneObject()->name() + "': no camera to blur");
        return;
    }
    // The hook captures this, so onDisable has to remove it before the effect goes away.
    m_hook = m_camera->addRenderImageHook(
        [this](RenderTexture* source, RenderTexture* destination) { OnRenderImage(source, destination); });
}

void RapidBlurEffect::onDisable() {
    if (m_camera && m_hook != 0) m_camera->removeRenderImageHook(m_hook);
    m_hook = 0;
    m_camera = nullptr;
    releaseMaterial();
}

Material* RapidBlurEffect::ensureMaterial() {
    // Made on first use because the shader is only looked up in start, and made again after
    // onDisable has released it.
    if (!m_material && m_shader) {
        m_material = std::make_unique<Material>(m_shader.get(), "RapidBlurEffect");
    }
    return m_material.get();
}

void RapidBlurEffect::releaseMaterial() {
    if (!m_material) return;
    releaseObject(*m_material);
    m_material.reset();
}

void RapidBlurEffect::OnRenderImage(RenderTexture* source, RenderTexture* destination) {
    RenderSystem* system = RenderSystem::current();
    Material* material = ensureMaterial();
    if (!material || !source || !system) {
        // The image is still passed on unblurred, so a missing shader does not leave the
        // destination unwritten.
        Graphics::blit(source, destination);
        return;
    }
    const int downSample = std::clamp(DownSampleNum, 0, kMaxDownSample);
    // With downSample 2, f is 1 / 4 = 0.25 and a 1920 x 1080 source gives 480 x 270 temporaries; a
    // BlurSpreadSize of 3 becomes 0.75.
    const float f = 1.0f / static_cast<float>(1 << downSample);
    material->setFloat(kDownSampleValue, BlurSpreadSize * f);
    source->setFilterMode(FilterMode::Bilinear);

    RenderTexturePool& pool = system->temporaries();
    const int w = std::max(1, source->width() >> downSample);
    const int h = std::max(1, source->height() >> downSample);
    auto temporary = [&]() {
        RenderTexture* t = pool.get(w, h, 0, source->format());
        if (t) t->setFilterMode(FilterMode::Bilinear);
        return t;
    };

    RenderTexture* image = temporary();
    if (!image) {
        Graphics::blit(source, destination);
        return;
    }
    Graphics::blit(source, image, material, 0);
    for (int i = 0; i < BlurIterations; ++i) {
        // The offset grows by 1 per iteration: 0.75, then 1.75, then 2.75 in the example above.
        material->setFloat(kDownSampleValue, BlurSpreadSize * f + static_cast<float>(i));
        for (int pass : {1, 2}) {
            RenderTexture* next = temporary();
            if (!next) break;
            Graphics::blit(image, next, material, pass);
            // Released as soon as it has been read, so at most two temporaries are held at a time.
            pool.release(image);
            image = next;
        }
    }
    Graphics::blit(image, destination);
    pool.release(image);
}

}  // namespace fern::host
