/*
 * Gives the shader properties of the post-processing stack compile-time constants whose text is
 * the property name itself. Effect code passes a constant to a material's setters, and the
 * material finds its value under that name, so the text has to match the shader's declaration to
 * the letter. Using a constant instead of a literal turns a misspelt name into a compile error.
 * Being inline constexpr views of string literals, they can be included in many source files and
 * stay valid for the whole run.
 */
#pragma once

#include <string_view>

namespace fern::host {

// The shader property names of the post-processing stack. Materials keep their values by name (resolved
// once per material in its table), so these are the names themselves.
namespace ShaderProperties {

// Ambient occlusion
inline constexpr std::string_view _AOBlurXTex = "_AOBlurXTex";
inline constexpr std::string_view _AOBlurYTex = "_AOBlurYTex";
inline constexpr std::string_view _HBAOTex = "_HBAOTex";
inline constexpr std::string_view _NoiseTex = "_NoiseTex";
inline constexpr std::string_view _UVToView = "_UVToView";
inline constexpr std::string_view _Radius = "_Radius";
inline constexpr std::string_view _MaxDistance = "_MaxDistance";
inline constexpr std::string_view _NegInvRadius2 = "_NegInvRadius2";
inline constexpr std::string_view _AngleBias = "_AngleBias";
inline constexpr std::string_view _AOmultiplier = "_AOmultiplier";
inline constexpr std::string_view _Intensity = "_Intensity";
inline constexpr std::string_view _BaseColor = "_BaseColor";
inline constexpr std::string_view _AoBlurOffset = "_AoBlurOffset";

// Bloom
inline constexpr std::string_view _SceneBloomIntensity = "_SceneBloomIntensity";
// This value, the intensity and the contrast go on the main material, while the curve goes on the
// bloom material.
inline constexpr std::string_view _SceneBloomMidPoint = "_SceneBloomMidPoint";
inline constexpr std::string_view _SceneBloomContrast = "_SceneBloomContrast";
// Four values in one vector, in order: threshold minus knee, twice the knee, 0.25 divided by the
// knee, and the threshold. The shader must read the components in the order applyBloomSettings
// writes them.
inline constexpr std::string_view _SceneBloomCurve = "_SceneBloomCurve";
inline constexpr std::string_view _BloomScale = "_BloomScale";
inline constexpr std::string_view _BlurTex = "_BlurTex";
inline constexpr std::string_view _BloomTex = "_BloomTex";

// Depth of field
inline constexpr std::string_view _DepthOfFieldParams = "_DepthOfFieldParams";
inline constexpr std::string_view _CoCTex = "_CoCTex";
inline constexpr std::string_view _DepthOfFieldTex = "_DepthOfFieldTex";

// Eye adaptation
inline constexpr std::string_view _HistogramCoef = "_HistogramCoef";
inline constexpr std::string_view _BrightnessCoef = "_BrightnessCoef";
inline constexpr std::string_view _BrightSpeedCoef = "_BrightSpeedCoef";
inline constexpr std::string_view _PreviousBrightnessTex = "_PreviousBrightnessTex";
inline constexpr std::string_view _HistogramTex = "_HistogramTex";
inline constexpr std::string_view _BrightnessTex = "_BrightnessTex";

// Volume light
inline constexpr std::string_view _ColorThreshold = "_ColorThreshold";
inline constexpr std::string_view _ViewPortLightPos = "_ViewPortLightPos";
inline constexpr std::string_view _LightRadius = "_LightRadius";
inline constexpr std::string_view _PowFactor = "_PowFactor";
inline constexpr std::string_view _DepthThreshold = "_DepthThreshold";
// Has a small letter after the underscore, unlike its neighbours; a string comparison tells case
// apart, so keep it.
inline constexpr std::string_view _offsets = "_offsets";
inline constexpr std::string_view _VolumeLightTex = "_VolumeLightTex";
inline constexpr std::string_view _VolumeLightColor = "_VolumeLightColor";
inline constexpr std::string_view _VolumeLightFactor = "_VolumeLightFactor";

// Colour lookup
inline constexpr std::string_view _UserLutParams = "_UserLutParams";
inline constexpr std::string_view _UserLutTex = "_UserLutTex";
inline constexpr std::string_view _WhiteBalance = "_WhiteBalance";
inline constexpr std::string_view _Lift = "_Lift";
inline constexpr std::string_view _Gamma = "_Gamma";
inline constexpr std::string_view _Gain = "_Gain";
inline constexpr std::string_view _ContrastGainGamma = "_ContrastGainGamma";
inline constexpr std::string_view _Vibrance = "_Vibrance";
inline constexpr std::string_view _HSV = "_HSV";
inline constexpr std::string_view _ChannelMixerRed = "_ChannelMixerRed";
inline constexpr std::string_view _ChannelMixerGreen = "_ChannelMixerGreen";
inline constexpr std::string_view _ChannelMixerBlue = "_ChannelMixerBlue";
inline constexpr std::string_view _CurveTex = "_CurveTex";
inline constexpr std::string_view _LutTex = "_LutTex";
inline constexpr std::string_view _LutParams = "_LutParams";

// Luma occlusion
inline constexpr std::string_view _LoThreshold = "_LoThreshold";
inline constexpr std::string_view _LoRadius = "_LoRadius";
inline constexpr std::string_view _LoIntensity = "_LoIntensity";
// Holds the sine of the radian setting in x and its cosine in y, so the shader gets a ready
// direction; z and w are zero.
inline constexpr std::string_view _LumaParams = "_LumaParams";
inline constexpr std::string_view _LumaTex = "_LumaTex";

// Tone mapping and overlay
inline constexpr std::string_view _AdaptedLum = "_AdaptedLum";
inline constexpr std::string_view _OverlayTex = "_OverlayTex";
// Written together with the overlay texture, and only while the mask is on; switching the mask off
// changes just the keyword and leaves the old value in place.
inline constexpr std::string_view _OverlayColor = "_OverlayColor";

// Fog
inline constexpr std::string_view _FogClipToWorld = "_FogClipToWorld";
inline constexpr std::string_view _FogClipDir = "_FogClipDir";
inline constexpr std::string_view _FogColor = "_FogColor";
// Only x carries a value: one divided by fogStepping plus one, so a setting of 3 arrives as 0.25.
inline constexpr std::string_view _FogStep = "_FogStep";
inline constexpr std::string_view _FogDistance = "_FogDistance";
// Packs the base height, the height, the reciprocal of the density and 0.01 divided by the noise
// scale, in that order. A larger density or scale therefore arrives as a smaller number.
inline constexpr std::string_view _FogData = "_FogData";
inline constexpr std::string_view _FogNoiseTex = "_FogNoiseTex";
inline constexpr std::string_view _FogWindDir = "_FogWindDir";
inline constexpr std::string_view _FogJitter = "_FogJitter";
inline constexpr std::string_view _FogSunDir = "_FogSunDir";
inline constexpr std::string_view _FogSunColor = "_FogSunColor";
inline constexpr std::string_view _DownSampleFogTex = "_DownSampleFogTex";
inline constexpr std::string_view _DownSampleRawDepthTex = "_DownSampleRawDepthTex";
inline constexpr std::string_view _DownSampleDepth = "_DownSampleDepth";

// Vignette and the main texture
inline constexpr std::string_view _VignetteColor = "_VignetteColor";
// Carries scaled settings, not the raw ones: intensity times 3, smoothness times 5, and a remapped
// roundness.
inline constexpr std::string_view _VignetteParam = "_VignetteParam";
inline constexpr std::string_view _MainTex = "_MainTex";

}  // namespace ShaderProperties

}  // namespace fern::host
