/*
 * Gives the component registry the type names and named fields of the host's rendering components,
 * so that stored scenes can be read into them. registerRenderComponents is the entry; it registers
 * the map components first and then runs one helper per group of types. The longest part is the
 * camera's post-processing component, whose settings sit in a nested Property record and go
 * through the setting template, while the other components bind their own members directly. The
 * quoted names are the keys for stored data, so they have to stay even when a C++ member is
 * renamed.
 */
#include "host/render/RenderComponents.h"

#include <type_traits>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "host/map/MapComponents.h"
#include "host/render/AirDistortion.h"
#include "host/render/CameraHelpers.h"
#include "host/render/EngineManager.h"
#include "host/render/LitSet.h"
#include "host/render/PostProcessControl.h"
#include "host/render/PostProcessHooks.h"
#include "host/render/UiMeshEffects.h"
#include "host/render/VirazoZuvoZizeded.h"

namespace fern::host {

namespace {

// The settings record is stored with the camera: each of its fields is a field of the component under its
// own name, as scenes and the UI layer's switches write them.
template <auto Member>
void setting(ComponentTypeBuilder<VirazoZuvoZizeded>& b, const char* name) {
    using V = std::remove_cvref_t<decltype(std::declval<Property&>().*Member)>;
    // A member pointer reaches only a direct member of the component, so a field inside the nested
    // record needs this getter and setter pair instead of b.field. V has the reference stripped,
    // because the member expression yields an lvalue reference and the getter has to return a
    // copy. The setter only stores the value: keywords, materials and command buffers follow when
    // UpdatePostProcess next runs, for instance from onEnable or SetProperty.
    b.property(
        name, [](const VirazoZuvoZizeded& c) -> V { return c.property.*Member; },
        [](VirazoZuvoZizeded& c, V v) { c.property.*Member = std::move(v); });
}

// Registers the camera's post-processing component and the three helper components that point back
// to it. A setting added to Property needs its own line here, or the registry does not know of it.
void registerPostProcess() {
    auto b = ComponentRegistry::add<VirazoZuvoZizeded>("VirazoZuvoZizeded");
    // A member of the component itself, so a plain field does. RefreshRenderTexture works out the
    // matching height from the camera's aspect.
    b.field("sceneWidth", &VirazoZuvoZizeded::sceneWidth);
    setting<&Property::sunLight>(b, "sunLight");
    // Decides which material gets tone mapping and the colour lookup, the opaque one or the main
    // one, and whether UpdateComponents keeps a RiviveOpaque on the camera object.
    setting<&Property::lookupBeforeTransparent>(b, "lookupBeforeTransparent");
    // Switches from a RiviveFinal on the camera object to a child blit camera, with the scene
    // drawn into a texture sceneWidth pixels wide.
    setting<&Property::reduceResolution>(b, "reduceResolution");
    setting<&Property::dynamicResolution>(b, "dynamicResolution");
    setting<&Property::sceneBloom>(b, "sceneBloom");
    setting<&Property::sceneBloomThreshold>(b, "sceneBloomThreshold");
    setting<&Property::sceneBloomRadius>(b, "sceneBloomRadius");
    // A fraction of the threshold, not a brightness of its own: a threshold of 0.8 with a soft
    // knee of 0.5 gives a knee of about 0.4.
    setting<&Property::sceneBloomSoftKnee>(b, "sceneBloomSoftKnee");
    setting<&Property::sceneBloomIntensity>(b, "sceneBloomIntensity");
    setting<&Property::sceneBloomMidPoint>(b, "sceneBloomMidPoint");
    setting<&Property::sceneBloomContrast>(b, "sceneBloomContrast");
    setting<&Property::coverPlayer>(b, "coverPlayer");
    setting<&Property::eyeAdaption>(b, "eyeAdaption");
    setting<&Property::lowPercent>(b, "lowPercent");
    setting<&Property::highPercent>(b, "highPercent");
    setting<&Property::minBrightness>(b, "minBrightness");
    setting<&Property::maxBrightness>(b, "maxBrightness");
    setting<&Property::exposureBias>(b, "exposureBias");
    setting<&Property::downSpeed>(b, "downSpeed");
    setting<&Property::upSpeed>(b, "upSpeed");
    setting<&Property::toneMapping>(b, "toneMapping");
    setting<&Property::toneMappingType>(b, "toneMappingType");
    // applyToneMapping passes this on only for the ACES curve; its filmic branch sets no exposure.
    setting<&Property::exposure>(b, "exposure");
    setting<&Property::colorGrading>(b, "colorGrading");
    setting<&Property::temperatureShift>(b, "temperatureShift");
    setting<&Property::tint>(b, "tint");
    setting<&Property::hue>(b, "hue");
    setting<&Property::saturation>(b, "saturation");
    setting<&Property::vibrance>(b, "vibrance");
    setting<&Property::value>(b, "value");
    setting<&Property::contrast>(b, "contrast");
    setting<&Property::gain>(b, "gain");
    setting<&Property::gamma>(b, "gamma");
    // A user table counts only while contribution is above zero, as GetColorLookup tests both;
    // colorGrading alone also turns the lookup on.
    setting<&Property::userLut>(b, "userLut");
    setting<&Property::lutTex>(b, "lutTex");
    setting<&Property::contribution>(b, "contribution");
    setting<&Property::volumeLight>(b, "volumeLight");
    setting<&Property::depthThreshold>(b, "depthThreshold");
    setting<&Property::colorThreshold>(b, "colorThreshold");
    setting<&Property::volumeLightColor>(b, "volumeLightColor");
    setting<&Property::volumeLightFactor>(b, "volumeLightFactor");
    setting<&Property::volumeSamplerScale>(b, "volumeSamplerScale");
    setting<&Property::volumeBlurIteration>(b, "volumeBlurIteration");
    setting<&Property::volumeLightDownSample>(b, "volumeLightDownSample");
    setting<&Property::volumeLightRadius>(b, "volumeLightRadius");
    setting<&Property::volumeLightPowFactor>(b, "volumeLightPowFactor");
    // The overlay needs both this flag and an overlayTex; with either missing the main material
    // gets OVERLAY_OFF.
    setting<&Property::mask>(b, "mask");
    setting<&Property::overlayTex>(b, "overlayTex");
    setting<&Property::overlayColor>(b, "overlayColor");
    setting<&Property::antialiasing>(b, "antialiasing");
    setting<&Property::fxaaQuality>(b, "fxaaQuality");
    setting<&Property::depthOfField>(b, "depthOfField");
    setting<&Property::focusDistance>(b, "focusDistance");
    setting<&Property::aperture>(b, "aperture");
    // Divided by 1000 before it enters the blur formula, so it is given in thousandths of the
    // focusDistance unit.
    setting<&Property::focalLength>(b, "focalLength");
    setting<&Property::kernelSize>(b, "kernelSize");
    setting<&Property::ambientOcclusion>(b, "ambientOcclusion");
    setting<&Property::aoQuality>(b, "aoQuality");
    setting<&Property::radius>(b, "radius");
    setting<&Property::maxRadiusPixels>(b, "maxRadiusPixels");
    setting<&Property::bias>(b, "bias");
    setting<&Property::aoIntensity>(b, "aoIntensity");
    setting<&Property::maxDistance>(b, "maxDistance");
    setting<&Property::distanceFalloff>(b, "distanceFalloff");
    setting<&Property::baseColor>(b, "baseColor");
    setting<&Property::random>(b, "random");
    setting<&Property::aoBlur>(b, "aoBlur");
    setting<&Property::debugAO>(b, "debugAO");
    setting<&Property::lumaOcclusion>(b, "lumaOcclusion");
    setting<&Property::loThreshold>(b, "loThreshold");
    setting<&Property::loRadius>(b, "loRadius");
    setting<&Property::loSamples>(b, "loSamples");
    setting<&Property::loIntensity>(b, "loIntensity");
    setting<&Property::lumaProtect>(b, "lumaProtect");
    setting<&Property::loBlur>(b, "loBlur");
    // Takes effect only with lumaOcclusion on, where it swaps the ON keyword for the DEBUG one.
    setting<&Property::showLO>(b, "showLO");
    setting<&Property::directional>(b, "directional");
    setting<&Property::radian>(b, "radian");
    setting<&Property::volumetricFog>(b, "volumetricFog");
    setting<&Property::fogDensity>(b, "fogDensity");
    setting<&Property::fogHeight>(b, "fogHeight");
    setting<&Property::fogBaseHeight>(b, "fogBaseHeight");
    setting<&Property::fogNoise>(b, "fogNoise");
    setting<&Property::fogNoiseStrength>(b, "fogNoiseStrength");
    setting<&Property::fogNoiseSparse>(b, "fogNoiseSparse");
    setting<&Property::fogNoiseFinalMult>(b, "fogNoiseFinalMult");
    setting<&Property::fogNoiseScale>(b, "fogNoiseScale");
    setting<&Property::fogColor>(b, "fogColor");
    setting<&Property::fogSpec>(b, "fogSpec");
    setting<&Property::fogSpecThreshold>(b, "fogSpecThreshold");
    setting<&Property::fogLightColor>(b, "fogLightColor");
    // Chooses fogSunDirection over the forward vector of sunLight; without a sunLight,
    // fogSunDirection is used whatever this says.
    setting<&Property::fogCustomDirection>(b, "fogCustomDirection");
    setting<&Property::fogSunDirection>(b, "fogSunDirection");
    setting<&Property::fogWindSpeed>(b, "fogWindSpeed");
    setting<&Property::fogWindDirection>(b, "fogWindDirection");
    setting<&Property::fogDownSampling>(b, "fogDownSampling");
    setting<&Property::fogEdgeImprove>(b, "fogEdgeImprove");
    setting<&Property::fogStepping>(b, "fogStepping");
    // Without this texture the fog is not set up, even with volumetricFog on: UpdatePostProcess
    // detaches the fog buffer instead.
    setting<&Property::fogTex>(b, "fogTex");
    setting<&Property::vignette>(b, "vignette");
    setting<&Property::vignetteIntensity>(b, "vignetteIntensity");
    setting<&Property::vignetteSmoothness>(b, "vignetteSmoothness");
    setting<&Property::vignetteRoundness>(b, "vignetteRoundness");
    setting<&Property::vignetteColor>(b, "vignetteColor");
    setting<&Property::flare>(b, "flare");
    // These references are also written at run time: UpdateComponents points the helper it keeps
    // or creates at the component, so a stored value is replaced on its next run.
    ComponentRegistry::add<RiviveFinal>("RiviveFinal").field("postProcess", &RiviveFinal::postProcess);
    ComponentRegistry::add<RiviveOpaque>("RiviveOpaque").field("postProcess", &RiviveOpaque::postProcess);
    ComponentRegistry::add<BlitCamera>("BlitCamera").field("postProcess", &BlitCamera::postProcess);
}

void registerQualityAndCameras() {
    ComponentRegistry::add<EngineManager>("EngineManager")
        .field("currentEnv", &EngineManager::currentEnv)
        .field("globalHDREnable", &EngineManager::globalHDREnable)
        .field("globalDepthEnable", &EngineManager::globalDepthEnable)
        .field("globalSoftEffectEnable", &EngineManager::globalSoftEffectEnable)
        .field("globalShadowEnable", &EngineManager::globalShadowEnable)
        .field("globalAirDistortionEnable", &EngineManager::globalAirDistortionEnable)
        .field("airDistortionDensity", &EngineManager::airDistortionDensity)
        .field("airDistortionTileX", &EngineManager::airDistortionTileX)
        .field("airDistortionTileY", &EngineManager::airDistortionTileY)
        .field("airDistortionSpeed", &EngineManager::airDistortionSpeed)
        .field("airDistortionNoiseTex", &EngineManager::airDistortionNoiseTex)
        .field("airDistortionTexture", &EngineManager::airDistortionTexture)
        .field("perfectResolutionThreshold", &EngineManager::perfectResolutionThreshold)
        .field("highResolutionThreshold", &EngineManager::highResolutionThreshold)
        .field("midResolutionThreshold", &EngineManager::midResolutionThreshold)
        .field("lowResolutionThreshold", &EngineManager::lowResolutionThreshold);
    ComponentRegistry::add<AirDistortion>("AirDistortion");
    ComponentRegistry::add<AirDistortionPostProcess>("AirDistortionPostProcess");
    ComponentRegistry::add<DepthCopySetup>("DepthCopySetup");
    ComponentRegistry::add<MirrorCamera>("MirrorCamera")
        .field("sceneCamera", &MirrorCamera::sceneCamera)
        .field("player", &MirrorCamera::player)
        .field("mirrorTex", &MirrorCamera::mirrorTex)
        .field("normalTex", &MirrorCamera::normalTex);
    ComponentRegistry::add<ModelRenderTexture>("ModelRenderTexture").field("m_Camera", &ModelRenderTexture::m_Camera);
}

// The UI effects register what is set from outside. CxOutline's vertex list is a static work
// buffer shared by its instances, and UIImageFuzzy finds its image and copies its material in
// awake, so none of these is a field here.
void registerUiMeshEffects() {
    ComponentRegistry::add<CxOutline>("CxOutline")
        .field("OutlineColor", &CxOutline::OutlineColor)
        .field("OutlineWidth", &CxOutline::OutlineWidth);
    ComponentRegistry::add<CxGradient>("CxGradient")
        .enumField("_gradientType", &CxGradient::_gradientType,
                   {{"Horizontal", CxGradient::VType::Horizontal}, {"Vertical", CxGradient::VType::Vertical}})
        .field("_blendMode", &CxGradient::_blendMode)
        .field("_offset", &CxGradient::_offset);
    ComponentRegistry::add<UIImageFuzzy>("UIImageFuzzy")
        .field("FuzzyPixels", &UIImageFuzzy::FuzzyPixels)
        .field("FuzzyMaterial", &UIImageFuzzy::FuzzyMaterial)
        .field("ReMaterial", &UIImageFuzzy::ReMaterial)
        .field("m_z", &UIImageFuzzy::m_z);
}

void registerLitSet() {
    ComponentRegistry::add<LitSet>("LitSet")
        .field("sunDirection", &LitSet::sunDirection)
        .field("ambient", &LitSet::ambient)
        .field("emission", &LitSet::emission);
}

}  // namespace

// Has to run before a scene or template holding these components is loaded, because a type is
// known by name only after its add call.
void registerRenderComponents() {
    // The engine manager looks for the map's environment root in a scene.
    registerMapComponents();
    registerQualityAndCameras();
    registerPostProcess();
    registerUiMeshEffects();
    registerPostProcessControl();
    registerLitSet();
}

}  // namespace fern::host
