/*
 * Renders a frame with a chosen set of effects and compares the recorded draws, each a shader, a
 * pass and a target size, with the exact list expected. A second table does the same for the
 * material keywords. In both, a case may name shaders that are to be missing, and these are set
 * before the stack is built. Single tests cover the full chain, the bloom values and what waits
 * for UpdatePostProcess. The last fixture renders into a smaller texture that a blit camera scales
 * up.
 */
#include <algorithm>
#include <filesystem>
#include <functional>

#include "host/render/PostProcessHooks.h"
#include "host/render/RenderComponents.h"
#include "host/render/PostProcessTestSupport.h"
#include "host/render/ShaderProperties.h"

namespace fern::test {
namespace {

using host::Property;
using host::VirazoZuvoZizeded;

constexpr const char* kMain = "Hidden/VirazoZuvoZizeded";
constexpr const char* kBloom = "Hidden/RiviveBloom";
constexpr const char* kDof = "Hidden/RiviveDepthOfField";
constexpr const char* kEye = "Hidden/RiviveEyeAdaption";
constexpr const char* kLuma = "Hidden/RiviveLumaOcclusion";
constexpr const char* kVolume = "Hidden/RiviveVolumeLight";
constexpr const char* kFinal = "Hidden/RiviveFinalPass";

struct ChainCase {
    const char* name;
    std::function<void(Property&)> edit;
    std::vector<Draw> draws;
    std::vector<std::string_view> missing = {};
};

class PostProcessChainTest : public PostProcessTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(PostProcessChainTest, RecordsThePassesInOrderAndSize) {
    const ChainCase& c = GetParam();
    // The missing shaders are set first because the stack looks for its shaders when it is added:
    // without the main one it is disabled before a frame runs.
    start(c.missing);
    addStack(c.edit);
    EXPECT_EQ(frame(), c.draws);
}

// The closing draw to the whole screen. When the main shader has nothing to combine, a plain copy
// stands in its place, written as an empty shader name and pass -1.
const Draw kCompose{kMain, 0, 1920, 1080};
// Half the screen each way. Bloom, eye adaption and luma occlusion all start from this draw, so it
// appears once even when they are combined.
const Draw kPrefilter{kMain, 1, 960, 540};

// Sizes halve in whole numbers, so 240 x 135 is followed by 120 x 67. Bloom with n levels takes n
// + 1 draws down (main pass 2) and n draws up (bloom pass 1): with two levels, down to widths 480,
// 240 and 120, then up to 240 and 480. Volume light draws once, then twice for each of its two
// iterations, five in all. A missing effect shader drops its own draws but keeps the compose.
INSTANTIATE_TEST_SUITE_P(
    Switches, PostProcessChainTest,
    ::testing::Values(
        ChainCase{"AllOffIsAPlainCopy", [](Property&) {}, {{"", -1, 1920, 1080}}},
        ChainCase{"BloomRadius2HasTwoLevels", [](Property& p) { p.sceneBloom = true; },
                  {kPrefilter, {kBloom, 0, 960, 540}, {kMain, 2, 480, 270}, {kMain, 2, 240, 135},
                   {kMain, 2, 120, 67}, {kBloom, 1, 240, 135}, {kBloom, 1, 480, 270}, kCompose}},
        ChainCase{"BloomRadius0HasOneLevel",
                  [](Property& p) {
                      p.sceneBloom = true;
                      // log2(270) - 8 + 0 is about 0.08, yet one level is still drawn: the count
                      // does not fall below one.
                      p.sceneBloomRadius = 0;
                  },
                  {kPrefilter, {kBloom, 0, 960, 540}, {kMain, 2, 480, 270}, {kMain, 2, 240, 135},
                   {kBloom, 1, 480, 270}, kCompose}},
        ChainCase{"MissingBloomShaderLeavesBloomOff", [](Property& p) { p.sceneBloom = true; },
                  {kPrefilter, kCompose}, {"Hidden/RiviveBloom"}},
        ChainCase{"AntialiasingComposesThenRunsTheFinalPass", [](Property& p) { p.antialiasing = true; },
                  {kCompose, {kFinal, 0, 1920, 1080}}},
        ChainCase{"MissingFinalShaderComposesStraightToTheScreen", [](Property& p) { p.antialiasing = true; },
                  {kCompose}, {"Hidden/RiviveFinalPass"}},
        ChainCase{"EyeAdaptionHalvesTo120x67",
                  [](Property& p) { p.eyeAdaption = true; },
                  {kPrefilter, {kMain, 2, 960, 540}, {kMain, 2, 480, 270}, {kMain, 2, 240, 135},
                   {kMain, 2, 120, 67}, {std::string(kEye) + " (mesh)", 0, 64, 1}, {kEye, 1, 1, 1}, kCompose}},
        ChainCase{"EyeAdaptionAfterBloomUsesTheBloomDownSample",
                  [](Property& p) {
                      // Set before bloom but drawn after it: the order of assignment does not
                      // matter. Its down-sampling then begins with main pass 3 at 960 x 540 in
                      // place of pass 2.
                      p.eyeAdaption = true;
                      p.sceneBloom = true;
                      p.sceneBloomRadius = 0;
                  },
                  {kPrefilter, {kBloom, 0, 960, 540}, {kMain, 2, 480, 270}, {kMain, 2, 240, 135},
                   {kBloom, 1, 480, 270}, {kMain, 3, 960, 540}, {kMain, 2, 480, 270}, {kMain, 2, 240, 135},
                   {kMain, 2, 120, 67}, {std::string(kEye) + " (mesh)", 0, 64, 1}, {kEye, 1, 1, 1}, kCompose}},
        ChainCase{"DepthOfFieldKernel1",
                  [](Property& p) { p.depthOfField = true; },
                  {{kDof, 0, 1920, 1080}, {kDof, 1, 960, 540}, {kDof, 3, 960, 540}, {kDof, 6, 960, 540},
                   kCompose}},
        ChainCase{"DepthOfFieldVeryLarge",
                  [](Property& p) {
                      p.depthOfField = true;
                      // Size 3 picks pass 5 for the third draw, where size 1 picks pass 3; the
                      // draws around it stay the same.
                      p.kernelSize = 3;
                  },
                  {{kDof, 0, 1920, 1080}, {kDof, 1, 960, 540}, {kDof, 5, 960, 540}, {kDof, 6, 960, 540},
                   kCompose}},
        ChainCase{"VolumeLightTwoIterationsAtHalfSize", [](Property& p) { p.volumeLight = true; },
                  {{kVolume, 0, 960, 540}, {kVolume, 1, 960, 540}, {kVolume, 1, 960, 540}, {kVolume, 1, 960, 540},
                   {kVolume, 1, 960, 540}, kCompose}},
        ChainCase{"LumaOcclusionHighWithBlur", [](Property& p) { p.lumaOcclusion = true; },
                  {kPrefilter, {kLuma, 2, 960, 540}, {kLuma, 3, 960, 540}, {kLuma, 4, 960, 540}, kCompose}},
        ChainCase{"LumaOcclusionLowWithoutBlur",
                  [](Property& p) {
                      p.lumaOcclusion = true;
                      // Two samples pick pass 0 where the default picks pass 2; switching the blur
                      // off leaves out passes 3 and 4.
                      p.loSamples = 2;
                      p.loBlur = false;
                  },
                  {kPrefilter, {kLuma, 0, 960, 540}, kCompose}},
        ChainCase{"ToneMappingInTheMainPass", [](Property& p) { p.toneMapping = true; }, {kCompose}},
        ChainCase{"ToneMappingBeforeTransparentLeavesTheEndAPlainCopy",
                  [](Property& p) {
                      p.toneMapping = true;
                      // Moves the tone curve into the opaque shader's draw. Nothing is then left
                      // for the main shader, so the frame ends with a plain copy and not kCompose.
                      p.lookupBeforeTransparent = true;
                  },
                  {{"Hidden/RiviveOpaquePostProcess", 0, 1920, 1080}, {"", -1, 1920, 1080}}},
        ChainCase{"ColorGradingGeneratesTheTableOnce", [](Property& p) { p.colorGrading = true; },
                  {{"Hidden/RiviveGenLut", 0, 1024, 32}, kCompose}},
        ChainCase{"VignetteAndMaskAloneCompose", [](Property& p) { p.vignette = true; }, {kCompose}}),
    [](const ::testing::TestParamInfo<ChainCase>& info) { return std::string(info.param.name); });

TEST_F(PostProcessChainTest, EveryEffectAtOnceInTheDocumentedOrder) {
    addStack([](Property& p) {
        p.sceneBloom = p.eyeAdaption = p.lumaOcclusion = p.depthOfField = p.volumeLight = true;
        p.antialiasing = p.toneMapping = p.colorGrading = p.vignette = true;
        p.sceneBloomRadius = 0;
        p.loBlur = false;
    });
    const std::vector<Draw> draws = frame();
    std::vector<std::string> shaders;
    // Neighbouring draws with the same shader are merged, so the blur and the number of bloom
    // levels make no difference to this list.
    for (const Draw& d : draws)
        if (shaders.empty() || shaders.back() != d.shader) shaders.push_back(d.shader);
    // The main shader comes back four times: for the prefilter, bloom's down-sampling, eye
    // adaption's down-sampling and the compose. The mesh draw has a name of its own, so it is not
    // merged with the eye shader's next draw.
    const std::vector<std::string> expected = {kMain, kLuma, kBloom, kMain, kBloom, kDof, kMain,
                                               std::string(kEye) + " (mesh)", kEye, kVolume,
                                               "Hidden/RiviveGenLut", kMain, kFinal};
    EXPECT_EQ(shaders, expected);
    // Every temporary went back to the pool in the same frame.
    EXPECT_EQ(render->temporaries().inUse(), 0u);
}

TEST_F(PostProcessChainTest, BloomCurveAndScaleFollowTheSettings) {
    auto* stack = addStack([](Property& p) { p.sceneBloom = true; });
    frame();
    const Vector4 curve = stack->mMaterialBloom->getVector(host::ShaderProperties::_SceneBloomCurve);
    // About 0.45, which makes the curve roughly (0.45, 0.90, 0.556, 0.9). The small addend keeps
    // 0.25 / knee finite should the product be zero.
    const float knee = 0.9f * 0.5f + 0.00001f;
    EXPECT_NEAR(curve.x, 0.9f - knee, 1e-6f);
    EXPECT_NEAR(curve.y, 2 * knee, 1e-6f);
    EXPECT_NEAR(curve.z, 0.25f / knee, 1e-5f);
    EXPECT_NEAR(curve.w, 0.9f, 1e-6f);
    // log2(270) - 8 + 2 = 2.077: two levels, scale (2.077 + 0.5 - 2) / 2.
    EXPECT_NEAR(stack->mMaterial->getFloat(host::ShaderProperties::_BloomScale), 0.2884f, 1e-3f);
    EXPECT_TRUE(stack->mMaterial->isKeywordEnabled("BLOOM_ON"));
    EXPECT_FALSE(stack->mMaterial->isKeywordEnabled("BLOOM_OFF"));
}

using Keywords = std::vector<std::string>;

struct KeywordCase {
    const char* name;
    std::function<void(Property&)> edit;
    Keywords main;
    // Has to be written in sorted order: the test sorts only the list it gets from the material,
    // while for the main keywords it sorts both sides.
    Keywords opaque;
    std::vector<std::string_view> missing = {};
};

class PostProcessKeywordTest : public PostProcessTest, public ::testing::WithParamInterface<KeywordCase> {};

TEST_P(PostProcessKeywordTest, OneKeywordOfEachGroupIsOn) {
    const KeywordCase& c = GetParam();
    start(c.missing);
    auto* stack = addStack(c.edit);
    Keywords main = stack->mMaterial->shaderKeywords();
    std::sort(main.begin(), main.end());
    Keywords expected = c.main;
    std::sort(expected.begin(), expected.end());
    // The lists are compared whole, so a second keyword of a group left on fails the test just as
    // a missing one does.
    EXPECT_EQ(main, expected);
    Keywords opaque = stack->mMaterialOpaque->shaderKeywords();
    std::sort(opaque.begin(), opaque.end());
    EXPECT_EQ(opaque, c.opaque);
}

// One entry for each of nine groups. COVERPLAYER is not among them: in the cases below its keyword
// shows up only when bloom is on.
const Keywords kAllOff = {"BLOOM_OFF", "COLORLOOKUP_OFF", "DEPTHOFFIELD_OFF", "EYEADAPTION_OFF", "LUMAOCCLUSION_OFF",
                          "OVERLAY_OFF", "TONEMAPPING_OFF", "VIGNETTE_OFF", "VOLUMELIGHT_OFF"};

// Takes the list by value, so kAllOff itself is not changed. A name to swap that is not in the
// list is passed over silently. Extras go to the end, which the sort in the test evens out:
// swapping in BLOOM_ON and adding COVERPLAYER_ON turns nine entries into ten.
Keywords replacing(Keywords k, std::initializer_list<std::pair<std::string, std::string>> swaps,
                   std::initializer_list<std::string> extra = {}) {
    for (auto& [from, to] : swaps) std::replace(k.begin(), k.end(), from, to);
    k.insert(k.end(), extra);
    return k;
}

INSTANTIATE_TEST_SUITE_P(
    Groups, PostProcessKeywordTest,
    ::testing::Values(
        KeywordCase{"AllOff", [](Property&) {}, kAllOff, {"COLORLOOKUP_OFF", "TONEMAPPING_OFF"}},
        KeywordCase{"BloomWithCoverPlayer", [](Property& p) { p.sceneBloom = true; },
                    replacing(kAllOff, {{"BLOOM_OFF", "BLOOM_ON"}}, {"COVERPLAYER_ON"}),
                    {"COLORLOOKUP_OFF", "TONEMAPPING_OFF"}},
        KeywordCase{"AcesInTheMainPass",
                    [](Property& p) {
                        p.toneMapping = true;
                        p.toneMappingType = host::ToneMappingType::ACES;
                    },
                    replacing(kAllOff, {{"TONEMAPPING_OFF", "TONEMAPPING_ACES"}}),
                    {"COLORLOOKUP_OFF", "TONEMAPPING_OFF"}},
        KeywordCase{"FilmicAndLookupBeforeTransparent",
                    [](Property& p) {
                        p.toneMapping = true;
                        p.colorGrading = true;
                        // Both effects move to the opaque material and the main one keeps them
                        // off, so neither is applied twice. FILMIC is the type when the case sets
                        // none.
                        p.lookupBeforeTransparent = true;
                    },
                    kAllOff, {"COLORLOOKUP_ON", "TONEMAPPING_FILMIC"}},
        KeywordCase{"LumaDebug",
                    [](Property& p) {
                        p.lumaOcclusion = true;
                        // The debug view is a value of the same group, so it takes the place of
                        // LUMAOCCLUSION_ON.
                        p.showLO = true;
                    },
                    replacing(kAllOff, {{"LUMAOCCLUSION_OFF", "LUMAOCCLUSION_DEBUG"}}),
                    {"COLORLOOKUP_OFF", "TONEMAPPING_OFF"}},
        KeywordCase{"MaskWithoutTextureStaysOff", [](Property& p) { p.mask = true; }, kAllOff,
                    {"COLORLOOKUP_OFF", "TONEMAPPING_OFF"}},
        KeywordCase{"MissingDofShader", [](Property& p) { p.depthOfField = true; }, kAllOff,
                    {"COLORLOOKUP_OFF", "TONEMAPPING_OFF"}, {"Hidden/RiviveDepthOfField"}},
        KeywordCase{"MissingLutShaderLeavesTheLookupOff", [](Property& p) { p.colorGrading = true; }, kAllOff,
                    {"COLORLOOKUP_OFF", "TONEMAPPING_OFF"}, {"Hidden/RiviveGenLut"}},
        KeywordCase{"EveryEffectOn",
                    [](Property& p) {
                        p.sceneBloom = p.eyeAdaption = p.lumaOcclusion = p.depthOfField = p.volumeLight = true;
                        p.toneMapping = p.colorGrading = p.vignette = true;
                        // With bloom on, false gives COVERPLAYER_OFF and not an absent keyword.
                        // mask is not set, hence OVERLAY_OFF.
                        p.coverPlayer = false;
                    },
                    {"BLOOM_ON", "COVERPLAYER_OFF", "COLORLOOKUP_ON", "DEPTHOFFIELD_ON", "EYEADAPTION_ON",
                     "LUMAOCCLUSION_ON", "OVERLAY_OFF", "TONEMAPPING_FILMIC", "VIGNETTE_ON", "VOLUMELIGHT_ON"},
                    {"COLORLOOKUP_OFF", "TONEMAPPING_OFF"}}),
    [](const ::testing::TestParamInfo<KeywordCase>& info) { return std::string(info.param.name); });

TEST_F(PostProcessChainTest, MissingMainShaderDisablesTheComponent) {
    start({"Hidden/VirazoZuvoZizeded"});
    auto* stack = addStack([](Property& p) { p.sceneBloom = true; });
    // Already disabled when addStack returns, with no frame drawn and although an effect is on.
    EXPECT_FALSE(stack->enabled());
    EXPECT_TRUE(log.contains(LogLevel::Error, "Missing shader for image effect"));
}

TEST_F(PostProcessChainTest, FinalPassQualityKeyword) {
    auto* stack = addStack([](Property& p) { p.fxaaQuality = host::FXAAQuality::NORMAL; });
    EXPECT_TRUE(stack->mMaterialFinal->isKeywordEnabled("FXAA_NORMAL"));
    EXPECT_FALSE(stack->mMaterialFinal->isKeywordEnabled("FXAA_LOW"));
    stack->property.fxaaQuality = host::FXAAQuality::LOW;
    stack->UpdatePostProcess();
    EXPECT_TRUE(stack->mMaterialFinal->isKeywordEnabled("FXAA_LOW"));
    EXPECT_FALSE(stack->mMaterialFinal->isKeywordEnabled("FXAA_NORMAL"));
}

TEST_F(PostProcessChainTest, SwitchesTakeEffectAtOnceValuesWaitForUpdate) {
    auto* stack = addStack([](Property&) {});
    stack->property.antialiasing = true;
    EXPECT_EQ(frame(), (std::vector<Draw>{kCompose, {kFinal, 0, 1920, 1080}}));
    // Bloom's keyword waits for UpdatePostProcess; its passes run at once.
    stack->property.antialiasing = false;
    stack->property.sceneBloom = true;
    // Eight draws, as in the radius 2 case: prefilter, bloom pass 0, three down, two up and the
    // compose. A final pass still running would make nine.
    EXPECT_EQ(frame().size(), 8u);
    EXPECT_TRUE(stack->mMaterial->isKeywordEnabled("BLOOM_OFF"));
    stack->UpdatePostProcess();
    EXPECT_TRUE(stack->mMaterial->isKeywordEnabled("BLOOM_ON"));
}

TEST_F(PostProcessChainTest, WithoutTheBlitCameraTemplateItFallsBackToFullResolution) {
    SceneObject* object = camera->sceneObject();
    auto* stack = object->addComponent<VirazoZuvoZizeded>();  // reduceResolution is on by default
    EXPECT_TRUE(stack->property.reduceResolution);
    // RiviveFinal on the camera belongs to the full-resolution path; with a working blit camera it
    // is absent.
    EXPECT_NE(object->getComponent<host::RiviveFinal>(), nullptr);
    EXPECT_EQ(stack->sceneTexture, nullptr);
    EXPECT_TRUE(log.contains("no blit camera template"));
    EXPECT_EQ(frame(), (std::vector<Draw>{{"", -1, 1920, 1080}}));
}

}  // namespace
}  // namespace fern::test

namespace fern::test {
namespace {

// Reduced resolution with the demo's own blit camera template.
class ReducedResolutionTest : public PostProcessTest {
protected:
    // The base fixture comes first, since the template goes into the directory it holds. The file
    // must be there before a test adds the stack, which otherwise falls back to full resolution.
    void SetUp() override {
        PostProcessTest::SetUp();
        host::registerRenderComponents();
        const auto from = std::filesystem::path(FERN_SOURCE_DIR) / "demo/Data/Resources/Render/Camera";
        const auto to = dir.path() / "Data/Resources/Render/Camera";
        std::filesystem::create_directories(to);
        std::filesystem::copy_file(from / "blitCamera.template.json", to / "blitCamera.template.json");
    }
};

TEST_F(ReducedResolutionTest, TheSceneRendersAt1334AndTheBlitCameraUpscalesIt) {
    SceneObject* object = camera->sceneObject();
    auto* stack = object->addComponent<host::VirazoZuvoZizeded>();
    ASSERT_TRUE(stack->initBlitCamera);
    EXPECT_EQ(object->getComponent<host::RiviveFinal>(), nullptr);
    Transform* child = object->transform()->find("BlitCamera");
    ASSERT_NE(child, nullptr);
    Camera* blitCam = child->sceneObject()->getComponent<Camera>();
    ASSERT_NE(blitCam, nullptr);
    // Cameras draw in order of depth, so one more than the main camera puts the upscale after the
    // scene.
    EXPECT_EQ(blitCam->depth(), camera->depth() + 1);
    ASSERT_NE(stack->sceneTexture, nullptr);
    EXPECT_EQ(stack->sceneTexture->width(), 1334);
    // The screen's shape is kept: 1334 x 1080 / 1920 is 750.375, so 750 rows.
    EXPECT_EQ(stack->sceneTexture->height(), 750);
    EXPECT_EQ(stack->sceneTexture->format(), RenderTextureFormat::ARGBHalf);  // no packed float on this device
    EXPECT_EQ(camera->targetTexture(), stack->sceneTexture.get());

    // All off: one upscaling copy of the scene texture.
    EXPECT_EQ(frame(), (std::vector<Draw>{{"", -1, 1920, 1080}}));
    // One pass for each camera, the main one first. The count is asserted because the next line
    // indexes the list.
    ASSERT_EQ(device->passes().size(), 2u);
    EXPECT_EQ(device->passes()[0].targetId, stack->sceneTexture->instanceId());
    ASSERT_FALSE(device->blits().empty());
    EXPECT_EQ(device->blits().back().sourceId, stack->sceneTexture->instanceId());

    // The chain sizes follow the scene texture, the output the screen.
    stack->property.sceneBloom = true;
    // Halving 1334 x 750 in whole numbers gives 667 x 375, 333 x 187 and 166 x 93. There is one
    // level again, although log2(187) - 8 is negative.
    stack->property.sceneBloomRadius = 0;
    EXPECT_EQ(frame(), (std::vector<Draw>{{kMain, 1, 667, 375}, {kBloom, 0, 667, 375}, {kMain, 2, 333, 187},
                                          {kMain, 2, 166, 93}, {kBloom, 1, 333, 187}, {kMain, 0, 1920, 1080}}));

    // Leaving reduced resolution brings RiviveFinal back and frees the scene texture.
    stack->property.reduceResolution = false;
    stack->UpdatePostProcess();
    engine->step(1.0 / 30.0);
    EXPECT_EQ(stack->sceneTexture, nullptr);
    // Has to be cleared along with the texture, or the camera would keep a target that is gone.
    EXPECT_EQ(camera->targetTexture(), nullptr);
    EXPECT_NE(object->getComponent<host::RiviveFinal>(), nullptr);
    EXPECT_EQ(object->transform()->find("BlitCamera"), nullptr);
}

}  // namespace
}  // namespace fern::test
