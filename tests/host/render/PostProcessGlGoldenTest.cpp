// The post-processing stack drawn for real: the lit set through each effect on its own and through the
// whole chain, on the headless gl device, against goldens and against what each effect is for.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/render/gl/GlShaderLibrary.h"
#include "host/render/AirDistortion.h"
#include "host/render/EngineManager.h"
#include "host/render/PostProcessShaders.h"
#include "host/render/RenderComponents.h"
#include "host/render/PostProcessGlTestSupport.h"

namespace fern::test {
namespace {

using host::Property;

struct EffectCase {
    const char* name;
    std::function<void(Property&)> edit;
    // What the effect must do to the picture, given the plain picture of the same set.
    std::function<void(const PngImage& plain, const PngImage& effect, std::pair<int, int> emitter)> check;
    bool fogTexture = false;  // the fog's noise texture is set (fog stays off without one)
    bool overlayTexture = false;  // the overlay mask's texture is set (the mask stays off without one)
};

// A fixed noise texture for the fog: values of a small integer hash, in 16 x 16 texels.
std::unique_ptr<Texture2D> fogNoiseTexture() {
    auto t = std::make_unique<Texture2D>(16, 16, TextureFormat::RGBA32, "fog noise");
    std::vector<uint8_t> pixels(16 * 16 * 4);
    for (size_t i = 0; i < 16 * 16; ++i) {
        const auto v = static_cast<uint8_t>(96 + (i * 2654435761u >> 24) % 64);
        pixels[i * 4] = pixels[i * 4 + 1] = pixels[i * 4 + 2] = v;
        pixels[i * 4 + 3] = 255;
    }
    t->setPixels(std::move(pixels));
    t->setWrapMode(TextureWrapMode::Repeat);
    t->apply();
    return t;
}

// An overlay whose left half is clear and whose right half is opaque magenta, in 16 x 16 texels.
std::unique_ptr<Texture2D> halfMagentaOverlay() {
    auto t = std::make_unique<Texture2D>(16, 16, TextureFormat::RGBA32, "overlay");
    std::vector<uint8_t> pixels(16 * 16 * 4);
    for (size_t i = 0; i < 16 * 16; ++i) {
        const bool right = i % 16 >= 8;
        pixels[i * 4] = pixels[i * 4 + 2] = right ? 255 : 0;
        pixels[i * 4 + 1] = 0;
        pixels[i * 4 + 3] = right ? 255 : 0;
    }
    t->setPixels(std::move(pixels));
    t->setWrapMode(TextureWrapMode::Clamp);  // a screen-filling mask: its edges must not wrap around
    t->apply();
    return t;
}

class PostProcessGoldenTest : public PostProcessGlTest, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(PostProcessGoldenTest, DrawsTheSetThroughTheEffect) {
    const EffectCase& c = GetParam();
    host::VirazoZuvoZizeded* stack = addStack([](Property&) {});
    const PngImage plain = frames();
    stack->sceneObject()->setActive(false);
    c.edit(stack->property);
    const std::unique_ptr<Texture2D> noise = c.fogTexture ? fogNoiseTexture() : nullptr;
    if (noise) stack->property.fogTex = noise.get();
    const std::unique_ptr<Texture2D> overlay = c.overlayTexture ? halfMagentaOverlay() : nullptr;
    if (overlay) stack->property.overlayTex = overlay.get();
    stack->sceneObject()->setActive(true);
    const PngImage effect = frames();
    ASSERT_TRUE(plain && effect);
    expectMatchesGolden(effect, postProcessGoldens(), std::string("postprocess_") + c.name);
    const std::pair<int, int> emitter = pixelOf(set->boxCentres().front());
    c.check(plain, effect, emitter);
    EXPECT_FALSE(log.contains("is not supported")) << "every shader of the chain compiles";
    if (std::getenv("FERN_DUMP_LOG"))
        for (const auto& e : log.entries()) std::cerr << e.text << "\n";
}

void withBloom(Property& p) {
    p.sceneBloom = true;
    p.sceneBloomThreshold = 1.0f;
    p.sceneBloomIntensity = 1.0f;
}

void withVignette(Property& p) {
    p.vignette = true;
    p.vignetteIntensity = 0.6f;
    p.vignetteSmoothness = 0.4f;
    p.vignetteRoundness = 1.0f;
    p.vignetteColor = {0, 0, 0, 1};
}

void withAces(Property& p) {
    p.toneMapping = true;
    p.toneMappingType = host::ToneMappingType::ACES;
}

void withFxaa(Property& p) {
    p.antialiasing = true;
    p.fxaaQuality = host::FXAAQuality::NORMAL;
}

INSTANTIATE_TEST_SUITE_P(
    Effects, PostProcessGoldenTest,
    ::testing::Values(
        EffectCase{"Plain", [](Property&) {}, [](const PngImage& plain, const PngImage& effect, auto) {
                       EXPECT_EQ(plain.pixels, effect.pixels);
                   }},
        EffectCase{"Bloom", withBloom,
                   [](const PngImage& plain, const PngImage& effect, std::pair<int, int> e) {
                       // A glow spreads around the emitter; far from it the picture stays as it was.
                       const auto [x, y] = e;
                       EXPECT_GT(meanLuma(effect, x - 14, y - 12, x + 14, y + 12),
                                 meanLuma(plain, x - 14, y - 12, x + 14, y + 12) + 10.0);
                       EXPECT_NEAR(meanLuma(effect, 0, 60, 12, 72), meanLuma(plain, 0, 60, 12, 72), 4.0);
                   }},
        EffectCase{"Vignette", withVignette,
                   [](const PngImage& plain, const PngImage& effect, auto) {
                       for (const auto& [x, y] : {std::pair{0, 0}, {120, 0}, {0, 64}, {120, 64}})
                           EXPECT_LT(meanLuma(effect, x, y, x + 8, y + 8), 0.6 * meanLuma(plain, x, y, x + 8, y + 8));
                       EXPECT_NEAR(meanLuma(effect, 60, 32, 68, 40), meanLuma(plain, 60, 32, 68, 40), 3.0);
                   }},
        EffectCase{"ToneMappingAces", withAces,
                   [](const PngImage& plain, const PngImage& effect, std::pair<int, int> e) {
                       // The plain copy clips the HDR emitter to white; the curve keeps its warm hue.
                       const auto [x, y] = e;
                       const uint8_t* before = &plain.pixels[(static_cast<size_t>(y) * plain.width + x) * 4];
                       const uint8_t* after = &effect.pixels[(static_cast<size_t>(y) * effect.width + x) * 4];
                       EXPECT_EQ(before[2], 255);
                       EXPECT_LT(after[2], 240);
                       EXPECT_GT(after[0], after[2] + 10);
                   }},
        EffectCase{"Fxaa", withFxaa,
                   [](const PngImage& plain, const PngImage& effect, auto) {
                       // Smoothed edges: less luma change between neighbours, the picture's average kept.
                       EXPECT_LT(totalVariation(effect, 0, 0, 128, 72), 0.95 * totalVariation(plain, 0, 0, 128, 72));
                       EXPECT_NEAR(meanLuma(effect, 0, 0, 128, 72), meanLuma(plain, 0, 0, 128, 72), 2.0);
                   }},
        EffectCase{"DepthOfField",
                   [](Property& p) {
                       p.depthOfField = true;
                       p.focusDistance = 9.0f;
                       p.focalLength = 150.0f;
                       p.aperture = 1.4f;
                       p.kernelSize = 2;
                   },
                   [](const PngImage& plain, const PngImage& effect, auto) {
                       // The far pillars (upper middle) blur, the boxes in focus keep their edges.
                       EXPECT_LT(totalVariation(effect, 20, 44, 108, 66), 0.8 * totalVariation(plain, 20, 44, 108, 66));
                   }},
        EffectCase{"VolumeLight",
                   [](Property& p) {
                       p.volumeLight = true;
                       p.volumeLightFactor = 0.8f;
                   },
                   [](const PngImage& plain, const PngImage& effect, std::pair<int, int> e) {
                       // Shafts stream out of the bright emitter (the light sits at the view's centre); the
                       // corners, far from it, stay as they were.
                       const auto [x, y] = e;
                       EXPECT_GT(meanLuma(effect, x - 12, y - 10, x + 12, y + 10),
                                 meanLuma(plain, x - 12, y - 10, x + 12, y + 10) + 10.0);
                       EXPECT_NEAR(meanLuma(effect, 0, 0, 12, 12), meanLuma(plain, 0, 0, 12, 12), 3.0);
                   }},
        EffectCase{"VolumetricFog",
                   [](Property& p) {
                       p.volumetricFog = true;
                       p.fogDensity = 0.6f;
                       p.fogHeight = 3.0f;
                       p.fogColor = {0.8f, 0.82f, 0.85f, 1.0f};
                   },
                   [](const PngImage& plain, const PngImage& effect, auto) {
                       // The distance greys out more than the foreground.
                       const double far = std::abs(meanLuma(effect, 20, 44, 108, 52) - meanLuma(plain, 20, 44, 108, 52));
                       const double near = std::abs(meanLuma(effect, 20, 0, 108, 8) - meanLuma(plain, 20, 0, 108, 8));
                       EXPECT_GT(far, near + 5.0);
                   },
                   true},
        EffectCase{"AmbientOcclusion",
                   [](Property& p) {
                       p.ambientOcclusion = true;
                       p.aoQuality = 2;
                       p.radius = 1.2f;
                       p.aoIntensity = 1.5f;
                   },
                   [](const PngImage& plain, const PngImage& effect, auto) {
                       // Creases darken (where the boxes meet the ground); open ground and sky keep their
                       // light.
                       int darker = 0;
                       for (size_t i = 0; i < plain.pixels.size(); i += 4)
                           darker += effect.pixels[i + 1] + 12 < plain.pixels[i + 1];
                       EXPECT_GT(darker, 40);
                       EXPECT_NEAR(meanLuma(effect, 0, 64, 128, 72), meanLuma(plain, 0, 64, 128, 72), 3.0);
                   }},
        EffectCase{"LumaOcclusion",
                   [](Property& p) {
                       p.lumaOcclusion = true;
                       p.loThreshold = 0.3f;
                       p.loRadius = 6.0f;
                       p.loSamples = 4;
                       p.loIntensity = 1.0f;
                   },
                   [](const PngImage& plain, const PngImage& effect, auto) {
                       // Occlusion only ever darkens: many pixels lose light, none gains any.
                       int darker = 0, brighter = 0;
                       for (int y = 0; y < plain.height; ++y)
                           for (int x = 0; x < plain.width; ++x) {
                               darker += lumaAt(effect, x, y) + 6 < lumaAt(plain, x, y);
                               brighter += lumaAt(effect, x, y) > lumaAt(plain, x, y) + 2;
                           }
                       EXPECT_GT(darker, 200);
                       EXPECT_EQ(brighter, 0);
                   }},
        EffectCase{"Overlay",
                   [](Property& p) {
                       p.mask = true;
                       p.overlayColor = Color::white();
                   },
                   [](const PngImage& plain, const PngImage& effect, auto) {
                       // Where the overlay is clear the picture is as it was; where it is opaque, its colour.
                       for (int y = 0; y < 72; y += 7) {
                           for (int x = 0; x < 56; x += 5)
                               EXPECT_NEAR(lumaAt(effect, x, y), lumaAt(plain, x, y), 1.0) << x << "," << y;
                           for (int x = 72; x < 128; x += 5) {
                               const uint8_t* p = &effect.pixels[(static_cast<size_t>(y) * 128 + x) * 4];
                               EXPECT_EQ((std::vector<int>{p[0], p[1], p[2]}), (std::vector<int>{255, 0, 255}))
                                   << x << "," << y;
                           }
                       }
                   },
                   false, true},
        EffectCase{"FullChain",
                   [](Property& p) {
                       withBloom(p);
                       withAces(p);
                       withVignette(p);
                       withFxaa(p);
                       p.colorGrading = true;
                       p.temperatureShift = 0.3f;
                       p.saturation = 1.2f;
                   },
                   [](const PngImage& plain, const PngImage& effect, auto) {
                       EXPECT_NE(plain.pixels, effect.pixels);
                   }}),
    [](const ::testing::TestParamInfo<EffectCase>& info) { return std::string(info.param.name); });

// Reduced resolution: the camera draws into the stack's half-size scene texture and the blit camera (the
// demo's own template) upscales it to the screen. The picture is the full-resolution one, softened.
TEST_F(PostProcessGlTest, ReducedResolutionUpscalesTheSceneTextureToTheSamePicture) {
    host::registerRenderComponents();
    const auto from = std::filesystem::path(FERN_SOURCE_DIR) / "demo/Data/Resources/Render/Camera";
    const auto to = dir.path() / "Data/Resources/Render/Camera";
    std::filesystem::create_directories(to);
    std::filesystem::copy_file(from / "blitCamera.template.json", to / "blitCamera.template.json");

    host::VirazoZuvoZizeded* stack = addStack([](Property&) {});
    const PngImage full = frames();
    stack->sceneWidth = kWidth / 2;
    stack->property.reduceResolution = true;
    stack->UpdatePostProcess();
    const PngImage reduced = frames();
    ASSERT_TRUE(full && reduced);
    ASSERT_TRUE(stack->initBlitCamera);
    ASSERT_NE(stack->sceneTexture, nullptr);
    EXPECT_EQ(stack->sceneTexture->width(), kWidth / 2);
    EXPECT_EQ(stack->sceneTexture->height(), kHeight / 2);
    expectMatchesGolden(reduced, postProcessGoldens(), "postprocess_ReducedResolution");

    // Same picture: the mean of every 16 x 12 block within 8/255 (the HDR emitter is averaged before it
    // is clipped, so its block differs most), with edges softened but not moved.
    for (int y = 0; y < kHeight; y += 12)
        for (int x = 0; x < kWidth; x += 16)
            EXPECT_NEAR(meanLuma(reduced, x, y, x + 16, y + 12), meanLuma(full, x, y, x + 16, y + 12), 8.0)
                << "block at " << x << "," << y;
    EXPECT_LT(totalVariation(reduced, 0, 0, kWidth, kHeight), totalVariation(full, 0, 0, kWidth, kHeight));
    EXPECT_FALSE(log.contains("no blit camera template"));
}

// The pixels of a render texture read back, as a picture.
PngImage readBack(RenderTexture& texture) {
    RenderTexture::setActive(&texture);
    Texture2D read(texture.width(), texture.height(), TextureFormat::RGBA32, "read back");
    const bool ok = read.readPixels(Rect(0, 0, float(texture.width()), float(texture.height())), 0, 0);
    RenderTexture::setActive(nullptr);
    PngImage image;
    if (!ok) return image;
    image.width = texture.width();
    image.height = texture.height();
    image.channels = 4;
    image.pixels = read.pixels();
    return image;
}

// Air distortion: the distortion camera sees the set; with an emitter active, its image becomes the offset
// buffer. Where the camera saw nothing (the black sky) the offset is zero (encoded 0.5); where it saw the
// set, the noise (pointing along +x) times the picture's strength shifts x and leaves y alone.
TEST_F(PostProcessGlTest, AirDistortionOffsetsOnlyWhereTheBufferHasStrength) {
    SceneObject* managerObject = SceneObject::create("EngineManager");
    managerObject->setActive(false);
    auto* manager = managerObject->addComponent<host::EngineManager>();
    SceneObject* camObject = SceneObject::create("DistortionCamera");
    camObject->transform()->setParent(manager->transform(), false);
    camObject->transform()->setPosition(camera->transform()->position());
    camObject->transform()->setRotation(camera->transform()->rotation());
    auto* distortionCam = camObject->addComponent<Camera>();
    distortionCam->setDepth(camera->depth() - 1);
    distortionCam->setFarClipPlane(60.0f);
    distortionCam->setClearFlags(CameraClearFlags::SolidColor);
    distortionCam->setBackgroundColor({0, 0, 0, 0});
    auto* post = camObject->addComponent<host::AirDistortionPostProcess>();

    RenderTexture buffer(kWidth / 4, kHeight / 4, 0, RenderTextureFormat::ARGB32, "distortion");
    buffer.create();
    Texture2D noise(4, 4, TextureFormat::RGBA32, "distortion noise");
    std::vector<uint8_t> texels(4 * 4 * 4);
    for (size_t i = 0; i < 16; ++i) {
        texels[i * 4] = 255;  // n = (1, 0): offsets along x only
        texels[i * 4 + 1] = 128;
        texels[i * 4 + 3] = 255;
    }
    noise.setPixels(std::move(texels));
    noise.apply();
    manager->airDistortionTexture = &buffer;
    manager->airDistortionNoiseTex = &noise;
    managerObject->setActive(true);
    ASSERT_NE(post->material, nullptr) << "the expand shader builds on the device";
    SceneObject::create("Heat")->addComponent<host::AirDistortion>();
    frames(1);  // the manager starts: the distortion camera now draws into the buffer
    ASSERT_EQ(distortionCam->targetTexture(), &buffer);
    post->RefreshParameters(*manager);
    frames(1);
    const PngImage offsets = readBack(buffer);
    ASSERT_TRUE(offsets);
    expectMatchesGolden(offsets, postProcessGoldens(), "postprocess_AirDistortion");

    int still = 0, shifted = 0;
    for (size_t i = 0; i < offsets.pixels.size(); i += 4) {
        const uint8_t* p = &offsets.pixels[i];
        EXPECT_NEAR(p[1], 128, 2) << "no offset along y at texel " << i / 4;
        if (p[3] == 0) {
            EXPECT_NEAR(p[0], 128, 1) << "no strength, no offset at texel " << i / 4;
            ++still;
        } else if (p[0] > 140) {
            ++shifted;
        }
    }
    EXPECT_GT(still, 20);
    EXPECT_GT(shifted, 100);
    buffer.release();
}

// Every pass of every shader of the stack compiles and links on the device's own driver, with its keywords
// off and all on.
TEST_F(PostProcessGlTest, EveryPassOfEveryShaderBuildsOnTheDevice) {
    GlShaderLibrary library({std::filesystem::path(FERN_SOURCE_DIR) / "demo" / "Data" / "Shaders"});
    int built = 0;
    for (const host::PostProcessShader& shader : host::kPostProcessShaders) {
        const GlShaderLibrary::Source* source = library.find(std::string(shader.name));
        ASSERT_NE(source, nullptr) << shader.name;
        EXPECT_EQ(source->passes, shader.passes) << shader.name;
        const std::set<std::string> all(source->keywords.begin(), source->keywords.end());
        for (int pass = 0; pass < shader.passes; ++pass)
            for (const std::set<std::string>& keywords : {std::set<std::string>{}, all}) {
                EXPECT_NE(library.program(std::string(shader.name), pass, keywords), nullptr)
                    << shader.name << " pass " << pass << " with " << keywords.size() << " keywords";
                ++built;
            }
    }
    EXPECT_GT(built, 80);
    EXPECT_FALSE(log.contains("does not compile")) << "no compiler errors";
}

// Without anything above the threshold there is nothing to bloom: a dark picture stays dark.
TEST_F(PostProcessGlTest, BloomLeavesADarkImageDark) {
    set->sceneObject()->setActive(false);
    camera->setBackgroundColor({0.03f, 0.03f, 0.04f, 1.0f});
    addStack(withBloom);
    const PngImage image = frames();
    ASSERT_TRUE(image);
    int brightest = 0;
    for (size_t i = 0; i < image.pixels.size(); i += 4)
        brightest = std::max({brightest, int(image.pixels[i]), int(image.pixels[i + 1]), int(image.pixels[i + 2])});
    EXPECT_LE(brightest, 12);
}

// The exposure the histogram pass writes, read back from its 1 x 1 texture (0..1 in steps of 1/255).
float exposureOf(host::VirazoZuvoZizeded& stack) {
    // After a frame the value just computed is the one kept as the next frame's previous one.
    RenderTexture* t = stack.previousBrightnessTex.get();
    if (!t) return -1.0f;
    RenderTexture::setActive(t);
    Texture2D read(1, 1, TextureFormat::RGBA32, "exposure");
    const bool ok = read.readPixels(Rect(0, 0, 1, 1), 0, 0);
    RenderTexture::setActive(nullptr);
    return ok ? read.pixels()[0] / 255.0f : -1.0f;
}

// Over stepped frames the exposure moves toward the key over the picture's average luminance, at the down
// speed while the picture is too bright and at the up speed once it is too dark, as e^(-speed t).
TEST_F(PostProcessGlTest, EyeAdaptationConvergesToThePicturesAverageAtItsSpeeds) {
    set->sceneObject()->setActive(false);
    camera->setBackgroundColor({0.2f, 0.2f, 0.2f, 1.0f});  // a uniform picture of luminance 0.2
    host::VirazoZuvoZizeded* stack = addStack([](Property& p) {
        p.eyeAdaption = true;
        p.minBrightness = 0.01f;
        p.maxBrightness = 0.9f;  // every exposure stays readable in 8 bits
    });
    const float key = std::pow(2.0f, stack->property.exposureBias - 4.0f);
    // The histogram has 64 bins over the stack's log2 range; the average it finds is the centre of the bin
    // a luminance falls in.
    auto binCentre = [&](float luminance) {
        const float low = stack->histogramLogMin, range = stack->histogramLogMax - stack->histogramLogMin;
        const float bin = std::min(std::floor((std::log2(luminance) - low) / range * 64.0f), 63.0f);
        return std::exp2(low + (bin + 0.5f) / 64.0f * range);
    };
    const float dt = 1.0f / 30.0f;
    std::vector<float> down;
    for (int i = 0; i < 90; ++i) {
        frames(1);
        down.push_back(exposureOf(*stack));
    }
    const float target = key / binCentre(0.2f);
    EXPECT_NEAR(down.back(), target, 0.02f * target);
    // Each frame closes the same share of the gap: 1 - e^(-downSpeed dt).
    const float settled = down.back();
    for (int i : {3, 6, 10}) {
        const float ratio = (down[size_t(i) + 1] - settled) / (down[size_t(i)] - settled);
        EXPECT_NEAR(ratio, std::exp(-stack->property.downSpeed * dt), 0.03f) << "frame " << i;
    }

    camera->setBackgroundColor({0.1f, 0.1f, 0.1f, 1.0f});  // darker: the exposure rises
    std::vector<float> up;
    for (int i = 0; i < 90; ++i) {
        frames(1);
        up.push_back(exposureOf(*stack));
    }
    EXPECT_GT(up.front(), settled);
    EXPECT_NEAR(up.back(), key / binCentre(0.1f), 0.02f * key / binCentre(0.1f));
    const float high = up.back();
    for (int i : {3, 6, 10}) {
        const float ratio = (up[size_t(i) + 1] - high) / (up[size_t(i)] - high);
        EXPECT_NEAR(ratio, std::exp(-stack->property.upSpeed * dt), 0.03f) << "frame " << i;
    }
}

}  // namespace
}  // namespace fern::test
