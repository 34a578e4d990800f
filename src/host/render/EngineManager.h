/*
 * Holds the quality level and the air distortion settings, and owns the scene render texture.
 * Setting a level goes through RefreshRenderBuffer, which replaces the texture and records its
 * size in the static members. The change flag then carries the news to the next update that has an
 * environment.
 */
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "host/map/EnvironmentObject.h"

namespace fern::host {

class AirDistortionPostProcess;

enum class QualityLevel { LowQuality = 0, MediumQuality = 1, HighQuality = 2, PerfectQuality = 3 };

// The rendering quality level with the global switches that follow it, the scene render texture sized for
// the level, and the camera that renders the air distortion buffer.
class EngineManager : public Component {
public:
    FERN_OBJECT(EngineManager, Component)

    ~EngineManager() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    void SetQualityLevel(QualityLevel level);
    QualityLevel GetQualityLevel() const { return qualityLevel; }
    void RefreshRenderBuffer();
    // The manager keeps ownership. The result is null until a texture is built, and a pointer kept
    // across RefreshRenderBuffer dangles, so fetch it again after a level change.
    RenderTexture* getSceneRenderTexture() const { return sceneTexture.get(); }
    bool getAdditionalCamEnable() const { return sceneTexture != nullptr; }
    bool getDepthEnable() const { return globalDepthEnable; }
    bool getHDREnable() const { return globalHDREnable; }
    bool CheckAirDistortionAvail() const;
    // Until a scene texture is built, this scales by the default 1920 x 1080.
    static Vector3 FixScreenPos(Vector3 screenPos);
    // The width of the scene render texture at a level.
    int ResolutionWidth(QualityLevel level) const;

    Ref<EnvironmentObject> currentEnv;
    bool globalHDREnable = true;
    bool globalDepthEnable = true;
    bool globalSoftEffectEnable = true;
    bool globalShadowEnable = true;
    bool globalAirDistortionEnable = true;
    float airDistortionDensity = 8.61f;
    float airDistortionTileX = 0.5f;
    float airDistortionTileY = 0.5f;
    float airDistortionSpeed = 0.0f;
    Ref<Texture> airDistortionNoiseTex;
    Ref<RenderTexture> airDistortionTexture;
    // Both sizes are defaults that start replaces with a quarter of the screen.
    int airDistortionTexWidth = 512;
    int airDistortionTexHeight = 256;
    Ref<Camera> airDistortionCam;
    Ref<AirDistortionPostProcess> airDistortionPostProcess;
    // Density divided by the buffer's width and height; start fills this in, and the next vector
    // with the two tilings and the speed. Later edits to those floats don't carry over by
    // themselves.
    Vector4 airDistortionParamter{0.05f, 0.05f, 0, 0};
    Vector4 airDistortionUVParamter{1, 1, 0, 0};
    std::unique_ptr<RenderTexture> sceneTexture;
    // Texture widths in pixels; the height is derived from the screen's aspect ratio.
    int perfectResolutionThreshold = 1600;
    int highResolutionThreshold = 1344;
    int midResolutionThreshold = 1280;
    int lowResolutionThreshold = 1024;
    QualityLevel qualityLevel = QualityLevel::LowQuality;
    bool mChanged = false;

    // Shared by all managers, so the latest RefreshRenderBuffer decides the values.
    static inline int screenWidth = 1920;
    static inline int screenHeight = 1080;

private:
    void releaseSceneTexture();
};

}  // namespace fern::host
