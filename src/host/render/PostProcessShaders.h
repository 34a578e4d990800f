#pragma once

#include <string_view>

namespace fern {
class ShaderRegistry;
}

namespace fern::host {

// The hidden shaders of the post-processing stack and the air distortion, by the names materials are made
// from, with the number of passes each program has. The GLSL programs live in Data/Shaders under the same
// names; this table is what a device without a shader compiler (the null device) declares instead.
struct PostProcessShader {
    std::string_view name;
    int passes;
};

inline constexpr std::string_view kMainShader = "Hidden/VirazoZuvoZizeded";
inline constexpr std::string_view kOpaqueShader = "Hidden/RiviveOpaquePostProcess";
inline constexpr std::string_view kBloomShader = "Hidden/RiviveBloom";
inline constexpr std::string_view kHbaoShader = "Hidden/RiviveHBAO";
inline constexpr std::string_view kVolumetricFogShader = "Hidden/RiviveVolumetricFog";
inline constexpr std::string_view kLumaOcclusionShader = "Hidden/RiviveLumaOcclusion";
inline constexpr std::string_view kDofShader = "Hidden/RiviveDepthOfField";
inline constexpr std::string_view kEyeAdaptionShader = "Hidden/RiviveEyeAdaption";
inline constexpr std::string_view kVolumeLightShader = "Hidden/RiviveVolumeLight";
inline constexpr std::string_view kGenLutShader = "Hidden/RiviveGenLut";
inline constexpr std::string_view kFinalShader = "Hidden/RiviveFinalPass";
inline constexpr std::string_view kAirDistortionShader = "Hidden/Quarrow/PostProcess_AirDistortionExpand";
inline constexpr std::string_view kOutlineShader = "UI/CxOutline";
inline constexpr std::string_view kFuzzyShader = "UI/UIImageFuzzy";

inline constexpr PostProcessShader kPostProcessShaders[] = {
    {kMainShader, 4},          {kOpaqueShader, 1},       {kBloomShader, 2},      {kHbaoShader, 8},
    {kVolumetricFogShader, 4}, {kLumaOcclusionShader, 5}, {kDofShader, 7},       {kEyeAdaptionShader, 3},
    {kVolumeLightShader, 2},   {kGenLutShader, 1},       {kFinalShader, 1},      {kAirDistortionShader, 1},
    {kOutlineShader, 1},       {kFuzzyShader, 1},
};

// Declares every shader above that the registry does not know yet (a compiled program keeps its own
// declaration).
void declarePostProcessShaders(ShaderRegistry& shaders);

}  // namespace fern::host
