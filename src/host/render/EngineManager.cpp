/*
 * Applies a quality level to shader keywords, filtering and the size of the scene texture, and
 * keeps the air distortion camera aligned with the main one. On start it derives the distortion
 * parameters, finds the camera and then sets the level, which rebuilds the texture and raises
 * mChanged. A later update passes the parameters on and clears that flag. The scene size lives in
 * static members, which FixScreenPos reads without an instance.
 */
#include "host/render/EngineManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "host/render/AirDistortion.h"

namespace fern::host {

EngineManager::~EngineManager() {
    releaseSceneTexture();
}

void EngineManager::onDestroy() {
    releaseSceneTexture();
}

// Does nothing once the texture is gone, so running from both onDestroy and the destructor
// releases it once. The reset comes last because the two calls before it still need the object.
void EngineManager::releaseSceneTexture() {
    if (!sceneTexture) return;
    sceneTexture->release();
    releaseObject(*sceneTexture);
    sceneTexture.reset();
}

void EngineManager::start() {
    transform()->setRotation(Quaternion::identity());
    const Screen& screen = Engine::current()->screen();
    // The buffer is a quarter of the screen each way: 1920 x 1080 gives 480 x 270, and the default
    // density 8.61 then becomes about 0.0179 in x. The lower bound of 1 below avoids dividing by
    // zero on a tiny screen.
    airDistortionTexWidth = screen.width() / 4;
    airDistortionTexHeight = screen.height() / 4;
    airDistortionParamter = {airDistortionDensity / static_cast<float>(std::max(1, airDistortionTexWidth)),
                             airDistortionDensity / static_cast<float>(std::max(1, airDistortionTexHeight)), 0, 0};
    airDistortionUVParamter = {airDistortionTileX, airDistortionTileY, airDistortionSpeed, 0};
    // The first camera below the manager renders the distortion buffer.
    for (Component* c : sceneObject()->getComponentsInChildren(Camera::staticType(), true)) {
        // A camera on the manager's own object is passed over, so only one on a child object is
        // taken.
        if (c->sceneObject() == sceneObject()) continue;
        airDistortionCam = static_cast<Camera*>(c);
        airDistortionCam->setTargetTexture(airDistortionTexture.get());
        airDistortionPostProcess = c->sceneObject()->getComponent<AirDistortionPostProcess>();
        break;
    }
    // The level field starts at LowQuality, so unless HighQuality was set earlier this call gets
    // past the equality test and builds the scene texture.
    SetQualityLevel(QualityLevel::HighQuality);
}

int EngineManager::ResolutionWidth(QualityLevel level) const {
    switch (level) {
        case QualityLevel::LowQuality: return lowResolutionThreshold;
        case QualityLevel::MediumQuality: return midResolutionThreshold;
        case QualityLevel::HighQuality: return highResolutionThreshold;
        case QualityLevel::PerfectQuality: return perfectResolutionThreshold;
    }
    return lowResolutionThreshold;
}

void EngineManager::SetQualityLevel(QualityLevel level) {
    if (level == qualityLevel) return;
    qualityLevel = level;
    RenderSystem* system = RenderSystem::current();
    // Switches a pair of keywords together, so that the ON and OFF variants are not left enabled
    // at once.
    auto keyword = [](const char* on, const char* off) {
        Shader::enableKeyword(on);
        Shader::disableKeyword(off);
    };
    if (level == QualityLevel::HighQuality || level == QualityLevel::MediumQuality) {
        globalShadowEnable = true;
        Shader::setGlobalFloat("_MipmapBias", level == QualityLevel::HighQuality ? -0.65f : 0.0f);
        keyword("NORMALMAP_ON", "NORMALMAP_OFF");
        keyword("SOFTBLEND_ON", "SOFTBLEND_OFF");
        if (system) {
            system->quality().setAnisotropicFiltering(QualitySettings::AnisotropicFiltering::ForceEnable);
            system->quality().setAntiAliasing(0);
        }
    } else if (level == QualityLevel::LowQuality) {
        globalShadowEnable = false;
        Shader::setGlobalFloat("_MipmapBias", 0.0f);
        keyword("NORMALMAP_OFF", "NORMALMAP_ON");
        keyword("SOFTBLEND_OFF", "SOFTBLEND_ON");
        if (system) {
            system->quality().setAnisotropicFiltering(QualitySettings::AnisotropicFiltering::Disable);
            system->quality().setAntiAliasing(0);
        }
    }
    RefreshRenderBuffer();
    mChanged = true;
}

void EngineManager::RefreshRenderBuffer() {
    // The old texture is destroyed here, so pointers obtained from getSceneRenderTexture before
    // this call are no longer valid.
    releaseSceneTexture();
    const Screen& screen = Engine::current()->screen();
    screenWidth = ResolutionWidth(qualityLevel);
    // The height follows the screen's aspect ratio. Multiplying before the integer division keeps
    // precision: 1344 * 1080 / 1920 = 756.
    screenHeight = screenWidth * screen.height() / std::max(1, screen.width());
    sceneTexture = std::make_unique<RenderTexture>(screenWidth, screenHeight, 24, RenderTextureFormat::ARGBHalf,
                                                   "Scene Render Texture");
    sceneTexture->setFilterMode(FilterMode::Bilinear);
    sceneTexture->create();
}

bool EngineManager::CheckAirDistortionAvail() const {
    return globalAirDistortionEnable && airDistortionNoiseTex && airDistortionTexture && AirDistortionPostProcess::mEnable;
}

// Scales screen pixels to scene texture pixels and drops z. With a 1920 wide screen and a 1344
// wide texture, x = 960 becomes 672.
Vector3 EngineManager::FixScreenPos(Vector3 screenPos) {
    const Screen& screen = Engine::current()->screen();
    return {screenPos.x * static_cast<float>(screenWidth) / static_cast<float>(std::max(1, screen.width())),
            screenPos.y * static_cast<float>(screenHeight) / static_cast<float>(std::max(1, screen.height())), 0.0f};
}

void EngineManager::update() {
    // Without an environment a pending change is kept, as mChanged is cleared only further down.
    if (!currentEnv) return;
    if (mChanged) {
        if (airDistortionPostProcess) airDistortionPostProcess->RefreshParameters(*this);
        mChanged = false;
        // The update that handles a change doesn't move the distortion camera; following resumes
        // on the next one.
        return;
    }
    Camera* main = Camera::main();
    if (main && globalAirDistortionEnable && airDistortionCam) {
        Transform* from = main->transform();
        Transform* to = airDistortionCam->transform();
        to->setPosition(from->position());
        to->setEulerAngles(from->eulerAngles());
        airDistortionCam->setFieldOfView(main->fieldOfView());
    }
}

}  // namespace fern::host
