/*
 * Holds the plain settings record of the post-processing stack, with its defaults and the small
 * types it is made of. Each effect has a switch beside its values, so turning an effect off keeps
 * its tuning. By default the effect switches are off while reduceResolution is on. The tuning
 * panel keeps references to individual fields, so a record must stay at its address while a panel
 * is bound to it.
 */
#pragma once

#include <array>

#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Light.h"
#include "engine/render/Texture.h"

namespace fern::host {

enum class ToneMappingType { ACES = 0, FILMIC = 1 };
// The panel converts these numbers to slider positions and treats level 0 or less as LOW, so
// changing them means changing the panel too.
enum class FXAAQuality { LOW = 0, NORMAL = 1 };

// Lift, gamma and gain wheels: each colour is normalised by its mean, so white is neutral.
struct ColorWheelsSettings {
    Color shadows = Color::white();
    Color midtones = Color::white();
    Color highlights = Color::white();
};

struct ChannelMixerSettings {
    int currentChannel = 0;
    // Starts as the identity: entry i has its 1 in component i, so mixing (0.2, 0.5, 0.7) gives
    // the same colour back.
    std::array<Vector3, 3> channels{Vector3{1, 0, 0}, Vector3{0, 1, 0}, Vector3{0, 0, 1}};
};

// All four curves start from the same linear01 shape, so no channel differs from another until one
// is edited.
struct CurvesSettings {
    AnimationCurve master = AnimationCurve::linear01();
    AnimationCurve red = AnimationCurve::linear01();
    AnimationCurve green = AnimationCurve::linear01();
    AnimationCurve blue = AnimationCurve::linear01();
};

// Every setting of the post-processing stack, stored with the camera. The switches and the few values the
// frame chain reads take effect when written; the rest wait for UpdatePostProcess.
struct Property {
    Ref<Light> sunLight;
    bool lookupBeforeTransparent = false;
    bool reduceResolution = true;
    bool dynamicResolution = false;  // kept for stored records; nothing reads it

    bool sceneBloom = false;
    float sceneBloomThreshold = 0.9f;
    float sceneBloomRadius = 2.0f;
    float sceneBloomSoftKnee = 0.5f;
    float sceneBloomIntensity = 1.0f;
    float sceneBloomMidPoint = 0.3f;
    float sceneBloomContrast = 1.0f;
    bool coverPlayer = true;

    bool eyeAdaption = false;
    float lowPercent = 75.0f;
    float highPercent = 90.0f;
    float minBrightness = 0.003f;
    float maxBrightness = 2.0f;
    float exposureBias = 0.0f;
    float downSpeed = 3.0f;
    float upSpeed = 1.9f;

    bool toneMapping = false;
    // Kept while toneMapping is false. The panel shows FILMIC as selected only when the switch is
    // on as well.
    ToneMappingType toneMappingType = ToneMappingType::FILMIC;
    float exposure = 0.8f;

    bool colorGrading = false;
    ColorWheelsSettings colorWheels;
    float temperatureShift = 0.0f;
    float tint = 0.0f;
    float hue = 0.0f;
    float saturation = 1.0f;
    float vibrance = 0.0f;
    float value = 1.0f;
    float contrast = 1.0f;
    float gain = 1.0f;
    float gamma = 1.0f;
    ChannelMixerSettings channelMixer;
    CurvesSettings curves;
    bool userLut = false;
    // Set separately from userLut, so the switch can be on while this reference is still empty.
    Ref<Texture> lutTex;
    float contribution = 1.0f;

    bool volumeLight = false;
    float depthThreshold = 0.8f;
    Color colorThreshold = Color(0.5f, 0.5f, 0.5f, 1.0f);
    Color volumeLightColor = Color::white();
    float volumeLightFactor = 0.5f;
    float volumeSamplerScale = 1.0f;
    int volumeBlurIteration = 2;
    int volumeLightDownSample = 1;
    float volumeLightRadius = 2.0f;
    float volumeLightPowFactor = 3.0f;

    bool mask = false;
    Ref<Texture> overlayTex;
    Color overlayColor = Color::white();

    bool antialiasing = false;
    FXAAQuality fxaaQuality = FXAAQuality::LOW;

    bool depthOfField = false;
    float focusDistance = 10.0f;
    float aperture = 5.6f;
    float focalLength = 50.0f;
    // The panel's slider truncates to this integer and snaps to it.
    int kernelSize = 1;

    // When the panel changes this switch, radius, bias, aoIntensity, aoBlur or debugAO, it also
    // raises initAoCommandBuffer before applying.
    bool ambientOcclusion = false;
    int aoQuality = 0;
    float radius = 0.8f;
    float maxRadiusPixels = 128.0f;  // kept for stored records
    float bias = 0.0f;
    float aoIntensity = 1.0f;
    float maxDistance = 500.0f;
    float distanceFalloff = 50.0f;  // kept for stored records
    Color baseColor = Color::black();
    bool random = false;  // kept for stored records
    bool aoBlur = true;
    bool debugAO = false;

    bool lumaOcclusion = false;
    float loThreshold = 0.1f;
    float loRadius = 6.0f;
    int loSamples = 4;
    float loIntensity = 0.5f;
    float lumaProtect = 0.1f;  // kept for stored records
    bool loBlur = true;
    bool showLO = false;
    bool directional = false;
    float radian = 0.0f;

    bool volumetricFog = false;
    float fogDensity = 0.5f;
    float fogHeight = 0.5f;
    float fogBaseHeight = 0.0f;
    // Strength and scale both start at 0, so this switch alone leaves the noise with zero
    // strength; they need values too.
    bool fogNoise = false;
    float fogNoiseStrength = 0.0f;
    float fogNoiseSparse = 0.0f;
    float fogNoiseFinalMult = 1.0f;
    float fogNoiseScale = 0.0f;
    Color fogColor = Color::white();
    Color fogSpec = Color::red();
    float fogSpecThreshold = 0.0f;
    Color fogLightColor = Color::white();
    bool fogCustomDirection = false;
    // A zero vector has no direction, so set this before turning fogCustomDirection on.
    Vector3 fogSunDirection{0, 0, 0};
    float fogWindSpeed = 5.0f;
    // Not unit length: about 0.71, so multiplying it by the default speed of 5 gives roughly 3.5.
    Vector3 fogWindDirection{0.5f, 0, -0.5f};
    int fogDownSampling = 2;
    bool fogEdgeImprove = true;
    float fogStepping = 10.0f;
    Ref<Texture> fogTex;

    // Intensity and the colour's alpha start at 0, and the panel edits only this switch; the other
    // values have to come from the stored record.
    bool vignette = false;
    float vignetteIntensity = 0.0f;
    float vignetteSmoothness = 0.0f;
    float vignetteRoundness = 0.0f;
    Color vignetteColor = Color(0, 0, 0, 0);

    bool flare = false;  // kept for stored records
};

}  // namespace fern::host
