/*
 * Runs the post-processing stack on a recording null device and checks the textures, material
 * values and draws it produces. The tests configure the stack through addStack before it is
 * enabled, then call frame(), which clears the earlier records, steps once and returns that
 * frame's blits and mesh draws in order. Settings changed on a live stack are followed by
 * UpdatePostProcess before the next check. The fog noise formula is tested by itself at the end,
 * with no engine or device.
 */
#include <cmath>

#include "host/render/FogNoise.h"
#include "host/render/PostProcessTestSupport.h"
#include "host/render/ShaderProperties.h"

namespace fern::test {
namespace {

using host::Property;
namespace sp = host::ShaderProperties;

class PostProcessResourcesTest : public PostProcessTest {};

TEST_F(PostProcessResourcesTest, OcclusionBufferNeedsUpdatePostProcessAndComposesFromTheBlurredTexture) {
    auto* stack = addStack([](Property&) {});
    // The flag is set after the stack is enabled, so the next frame still finds no command buffer;
    // it appears once UpdatePostProcess has run.
    stack->property.ambientOcclusion = true;
    frame();
    EXPECT_TRUE(camera->commandBuffers(CameraEvent::AfterImageEffectsOpaque).empty());
    stack->UpdatePostProcess();
    const std::vector<Draw> draws = frame();
    ASSERT_EQ(camera->commandBuffers(CameraEvent::AfterImageEffectsOpaque).size(), 1u);
    EXPECT_EQ(camera->commandBuffers(CameraEvent::AfterImageEffectsOpaque)[0]->name(), "HBAO");
    const char* ao = "Hidden/RiviveHBAO";
    // The comparison covers order and target size as well as pass: passes 4 and 5 run at half of
    // 1920 x 1080, and pass 6 composes at full size.
    const std::vector<Draw> expected = {{ao, 0, 1920, 1080}, {ao, 4, 960, 540}, {ao, 5, 960, 540},
                                        {ao, 6, 1920, 1080}, {"", -1, 1920, 1080}};
    EXPECT_EQ(draws, expected);
    ASSERT_EQ(device->clears().size(), 1u);
    EXPECT_TRUE(device->clears()[0].clearColor);
    EXPECT_FALSE(device->clears()[0].clearDepth);
    // An exact match, so a missing flag or an extra one fails.
    EXPECT_EQ(camera->depthTextureMode(), Camera::kDepth | Camera::kDepthNormals);
    auto* hbao = objectCast<RenderTexture>(Shader::getGlobalTexture(sp::_HBAOTex));
    ASSERT_NE(hbao, nullptr);
    EXPECT_EQ(hbao->width(), 960);
    EXPECT_EQ(hbao->format(), RenderTextureFormat::R8);
    const Vector4 uvToView = stack->mMaterialAmbientOcclusion->getVector(sp::_UVToView);
    const float t = std::tan(30.0f * 3.14159265f / 180.0f);
    // With t = tan 30 degrees = 0.57735, x is 2 * 0.57735 * 16/9 = 2.0528, the full width at unit
    // depth, and w is t itself.
    EXPECT_NEAR(uvToView.x, 2 * t * 1920 / 1080, 1e-5f);
    EXPECT_NEAR(uvToView.w, t, 1e-6f);
    // 0.64 is 0.8 squared, which gives -1.5625.
    EXPECT_NEAR(stack->mMaterialAmbientOcclusion->getFloat(sp::_NegInvRadius2), -1 / 0.64f, 1e-5f);

    // Without blur the full-resolution texture is composed, with the debug pass when asked.
    stack->property.aoBlur = false;
    stack->property.debugAO = true;
    stack->UpdatePostProcess();
    EXPECT_EQ(frame(), (std::vector<Draw>{{ao, 0, 1920, 1080}, {ao, 7, 1920, 1080}, {"", -1, 1920, 1080}}));
    EXPECT_EQ(objectCast<RenderTexture>(Shader::getGlobalTexture(sp::_HBAOTex))->width(), 1920);
    // Temporaries must be back in the pool once the frame ends, or each further frame would hold
    // more of them.
    EXPECT_EQ(render->temporaries().inUse(), 0u);
}

TEST_F(PostProcessResourcesTest, OcclusionNoiseTexelsComeFromTheFixedNumbers) {
    auto* stack = addStack([](Property& p) { p.ambientOcclusion = true; });
    frame();
    ASSERT_NE(stack->aoNoiseTex, nullptr);
    const auto& px = stack->aoNoiseTex->pixels();
    // Texel (1, 2): r1 = Numbers[12] = 0.387332, r2 = Numbers[13] = 0.380117.
    const float a = 0.387332f * 2 * 3.14159265f / 3;
    // Bytes are stored by rows, three per texel, so this is (2 * 4 + 1) * 3 = 27. The number pairs
    // run down the columns instead: 2 * (1 * 4 + 2) = 12. The expected bytes are 176, 185 and 97.
    const size_t at = (2 * 4 + 1) * 3;
    EXPECT_EQ(px[at], std::lround(std::cos(a) * 255));
    EXPECT_EQ(px[at + 1], std::lround(std::sin(a) * 255));
    EXPECT_EQ(px[at + 2], std::lround(0.380117f * 255));
    EXPECT_EQ(stack->aoNoiseTex->filterMode(), FilterMode::Point);
}

// Fills a 16 x 16 texture with a repeatable pattern that varies from byte to byte, for example
// byte 7 is 259 % 251 = 8. The caller owns the texture, while the property is given just the raw
// pointer.
std::unique_ptr<Texture2D> noiseSource() {
    auto t = std::make_unique<Texture2D>(16, 16, TextureFormat::RGBA32, "fog source");
    std::vector<uint8_t> bytes(16 * 16 * 4);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>((i * 37) % 251);
    t->setPixels(bytes);
    return t;
}

TEST_F(PostProcessResourcesTest, FogBufferDrawsBothTargetsAtOnceThenComposes) {
    auto source = noiseSource();
    auto* stack = addStack([&](Property& p) {
        p.volumetricFog = true;
        p.fogTex = source.get();
    });
    const std::vector<Draw> draws = frame();
    const char* fog = "Hidden/RiviveVolumetricFog";
    EXPECT_EQ(draws, (std::vector<Draw>{{std::string(fog) + " (mesh)", 1, 960, 540}, {fog, 3, 1920, 1080},
                                        {"", -1, 1920, 1080}}));
    // Both colour targets must be bound in a single mesh draw; two draws with one target each
    // would fail here.
    ASSERT_EQ(device->meshDraws().size(), 1u);
    EXPECT_EQ(device->meshDraws()[0].colorTargetIds.size(), 2u);
    EXPECT_NE(device->meshDraws()[0].depthTargetId, 0);
    EXPECT_EQ(device->meshDraws()[0].meshName, "Fullscreen Triangle");
    ASSERT_NE(stack->fogNoiseTex, nullptr);
    const Vector4 data = stack->mMaterialVolumetricFog->getVector(sp::_FogData);
    EXPECT_FLOAT_EQ(data.z, 2.0f);  // 1 / density 0.5
    EXPECT_EQ(render->temporaries().inUse(), 0u);
}

TEST_F(PostProcessResourcesTest, FogStaysOffWithoutItsTexture) {
    // The switch is on but fogTex is not set, and that must be enough to keep the command buffer
    // from being attached.
    addStack([](Property& p) { p.volumetricFog = true; });
    frame();
    EXPECT_TRUE(camera->commandBuffers(CameraEvent::AfterImageEffectsOpaque).empty());
}

TEST_F(PostProcessResourcesTest, FogNoiseIsKeptWhenItsFirstTexelsStayTheSame) {
    auto source = noiseSource();
    auto* stack = addStack([&](Property& p) {
        p.volumetricFog = true;
        p.fogTex = source.get();
    });
    Texture2D* first = stack->fogNoiseTex.get();
    ASSERT_NE(first, nullptr);
    // A density that still saturates every alpha changes nothing.
    stack->property.fogNoiseFinalMult = 1000;
    stack->property.fogDensity = 1;
    stack->UpdatePostProcess();
    // The comparison starts from this texture and not the first one, because the new multiplier
    // may itself have caused a rebuild. Pointer identity then tells whether a later update kept
    // the texture or replaced it.
    Texture2D* second = stack->fogNoiseTex.get();
    stack->property.fogDensity = 2;
    stack->UpdatePostProcess();
    EXPECT_EQ(stack->fogNoiseTex.get(), second);
    stack->property.fogNoiseFinalMult = 0.1f;
    stack->UpdatePostProcess();
    EXPECT_NE(stack->fogNoiseTex.get(), second);
    (void)first;
}

TEST_F(PostProcessResourcesTest, EyeAdaptionResourcesFollowTheSettings) {
    auto* stack = addStack([](Property& p) {
        p.eyeAdaption = true;
        p.minBrightness = 3;
        p.maxBrightness = 2;
        p.lowPercent = 0;
        p.exposureBias = 1;
    });
    frame();
    // One cell per 16 screen pixels, rounded down: 1920 / 16 = 120 and 1080 / 16 = 67.5, giving
    // 67.
    EXPECT_EQ(stack->eyeAdaptionWidth, 120);
    EXPECT_EQ(stack->eyeAdaptionHeight, 67);
    // The minimum of 3 lies above the maximum of 2, so it is lowered to 2 in the property itself.
    EXPECT_FLOAT_EQ(stack->property.minBrightness, 2);
    EXPECT_FLOAT_EQ(stack->brightnessCoef.x, 0.01f);
    EXPECT_FLOAT_EQ(stack->brightspeedCoef.x, 0.125f);
    ASSERT_NE(stack->mesh, nullptr);
    EXPECT_EQ(stack->mesh->vertices.size(), 120u * 67u * 3u);
    // Triangle 121: the second row's second texel.
    const Vector2 uv = stack->mesh->uv[121 * 3];
    // Triangle 121 is 1 * 120 + 1, so both coordinates are the centre of cell 1: u = 1.5 / 120 =
    // 0.0125, and v is flipped, 1 - 1.5 / 67 = 0.9776.
    EXPECT_NEAR(uv.x, 1 / 120.0f + 0.5f / 120.0f, 1e-6f);
    EXPECT_NEAR(uv.y, 1 - (0.5f / 67 + 1 / 67.0f), 1e-6f);
    // The triangle's second index names its third vertex (index 364 holds 365), so the winding is
    // the reverse of the vertex order.
    EXPECT_EQ(stack->mesh->indices[121 * 3 + 1], 121u * 3 + 2);
    // The range from 0.005 to 5 spans log2(1000) = 9.966 stops, so the scale is about 0.1003.
    EXPECT_NEAR(stack->histogramCoef.x, 1 / (std::log2(5.0f) - std::log2(0.005f)), 1e-6f);
    // The rates 3 and 1.9 are multiplied by the 1/30 s step that frame() takes.
    EXPECT_NEAR(stack->brightspeedCoef.z, 3.0f / 30.0f, 1e-5f);
    EXPECT_NEAR(stack->brightspeedCoef.w, 1.9f / 30.0f, 1e-5f);
}

TEST_F(PostProcessResourcesTest, ColorGradingAfterTheFirstFrameLeavesTheTableAlone) {
    auto* stack = addStack([](Property& p) { p.colorGrading = true; });
    frame();
    EXPECT_TRUE(stack->initLutTex);
    const Vector4 wb = stack->mMaterialGenLut->getVector(sp::_WhiteBalance);
    stack->property.temperatureShift = 1;
    stack->UpdatePostProcess();
    const std::vector<Draw> draws = frame();
    // The records hold the second frame alone, so a table drawn during the first one cannot trip
    // this check.
    for (const Draw& d : draws) EXPECT_NE(d.shader, "Hidden/RiviveGenLut");
    EXPECT_EQ(stack->mMaterialGenLut->getVector(sp::_WhiteBalance).x, wb.x);
    EXPECT_EQ(stack->mMaterial->getTexture(sp::_LutTex), stack->internalLutTex.get());
}

TEST(FogNoiseTest, AlphaAndLightFollowTheFormula) {
    Property p;
    p.fogNoiseStrength = 0.5f;
    p.fogNoiseSparse = 0.2f;
    p.fogDensity = 0.8f;
    p.fogSpecThreshold = 0.5f;
    std::vector<Color> source(16, Color(0, 0, 0.4f, 1));
    source[1].b = 1.0f;
    std::vector<Color> out;
    host::FogNoise::Compute(source, 4, p, {0, -1, 0}, out);
    // Blue drives the alpha: 0.4 gives (1 - 0.5 * 0.6) * 0.8 = 0.56, and the texel raised to 1.0
    // gives (1 - 0.5 * 1.2) * 0.8 = 0.32.
    EXPECT_NEAR(out[0].a, (1 - 0.5f * (0.2f + 0.4f)) * 0.8f, 1e-6f);
    EXPECT_NEAR(out[1].a, (1 - 0.5f * 1.2f) * 0.8f, 1e-6f);
    // Sun straight down: ny = 0 and no light shift, so the colour is half the light colour.
    EXPECT_NEAR(out[0].r, 0.5f, 1e-6f);
}

}  // namespace
}  // namespace fern::test
