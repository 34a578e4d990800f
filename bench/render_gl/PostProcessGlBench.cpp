// The post-processing stack drawn on the headless gl device (Mesa's software rasteriser where there is no
// GPU), each frame waited for with glFinish:
//   BM_PostChainFrame_gl/0        the lit set at 1334 x 750 through the full chain (bloom, eye adaptation,
//                                 depth of field, ACES tone mapping, colour grading, vignette, FXAA);
//                                 counters: copy_ms, the same frame with the stack's plain copy (one blit)
//                                 measured in the same run, and ratio, the chain's frame over that one
//   BM_PostChainFrame_gl/1..4     the same at the scene texture width of the quality levels Low .. Perfect
//                                 (the screen's height scaled alike)
//   BM_GenerateLookupTable_gl     one GenLut pass into the 1024 x 32 strip
// Without an EGL device every benchmark reports an error and skips.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlDevice.h"
#include "host/render/EngineManager.h"
#include "host/render/LitSet.h"
#include "host/render/VirazoZuvoZizeded.h"

namespace {

using namespace fern;

// An engine on a headless gl device with the lit set seen by the main camera and the stack on it.
struct PostProcessStage {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<RenderSystem> render;
    host::VirazoZuvoZizeded* stack = nullptr;

    bool open(int width, int height, std::string& error) {
        Settings settings;
        settings.set("screen_width", std::to_string(width));
        settings.set("screen_height", std::to_string(height));
        engine = std::make_unique<Engine>(std::filesystem::path(FERN_SOURCE_DIR) / "demo", settings);
        std::unique_ptr<GlDevice> gl =
            GlDevice::createHeadless({{std::filesystem::path(FERN_SOURCE_DIR) / "demo/Data/Shaders"}, 0}, &error);
        if (!gl) return false;
        render = std::make_unique<RenderSystem>(*engine, std::move(gl));
        SceneObject* object = SceneObject::create("Main Camera");
        object->setTag("MainCamera");
        object->transform()->setPosition({0.0f, 3.5f, -8.0f});
        object->transform()->lookAt({0.0f, 1.0f, 2.0f});
        Camera* camera = object->addComponent<Camera>();
        camera->setAllowHDR(true);
        camera->setFarClipPlane(60.0f);
        camera->setClearFlags(CameraClearFlags::SolidColor);
        camera->setBackgroundColor({0.32f, 0.42f, 0.58f, 1.0f});
        SceneObject::create("Set")->addComponent<host::LitSet>();
        object->setActive(false);
        stack = object->addComponent<host::VirazoZuvoZizeded>();
        stack->property.reduceResolution = false;
        object->setActive(true);
        return true;
    }

    // Every effect the chain composes at once (ambient occlusion and fog, which need depth normals or a
    // fog texture, stay off).
    void fullChain(bool on) {
        SceneObject* object = stack->sceneObject();
        object->setActive(false);
        host::Property& p = stack->property;
        p.sceneBloom = p.eyeAdaption = p.depthOfField = p.toneMapping = p.colorGrading = p.vignette =
            p.antialiasing = on;
        p.toneMappingType = host::ToneMappingType::ACES;
        p.focalLength = 150.0f;
        p.aperture = 1.4f;
        p.focusDistance = 9.0f;
        p.vignetteIntensity = 0.45f;
        p.vignetteSmoothness = 0.4f;
        p.vignetteRoundness = 1.0f;
        p.vignetteColor = {0, 0, 0, 1};
        object->setActive(true);
    }

    void frame() {
        engine->step(1.0 / 60.0);
        glFinish();
    }
};

// The scene texture width of each quality level, from the engine manager's own table.
int levelWidth(int level) {
    SceneObject* o = SceneObject::create("Levels");
    auto* manager = o->addComponent<host::EngineManager>();
    const host::QualityLevel levels[] = {host::QualityLevel::LowQuality, host::QualityLevel::MediumQuality,
                                         host::QualityLevel::HighQuality, host::QualityLevel::PerfectQuality};
    const int width = manager->ResolutionWidth(levels[level - 1]);
    return width;
}

void BM_PostChainFrame_gl(benchmark::State& state) {
    int width = 1334, height = 750;
    if (state.range(0) > 0) {
        PostProcessStage probe;
        std::string error;
        if (!probe.open(64, 36, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        width = levelWidth(static_cast<int>(state.range(0)));
        height = width * 750 / 1334;
    }
    PostProcessStage stage;
    std::string error;
    if (!stage.open(width, height, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The plain copy first, in the same run: the frame with the stack's one blit.
    stage.fullChain(false);
    for (int i = 0; i < 5; ++i) stage.frame();
    constexpr int kCopyFrames = 30;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCopyFrames; ++i) stage.frame();
    const double copyMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / kCopyFrames;
    stage.fullChain(true);
    for (int i = 0; i < 5; ++i) stage.frame();
    const auto chainStart = std::chrono::steady_clock::now();
    for (auto _ : state) stage.frame();
    const double chainMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - chainStart)
                               .count() / static_cast<double>(state.iterations());
    state.counters["copy_ms"] = copyMs;
    state.counters["ratio"] = chainMs / copyMs;
    state.counters["width"] = width;
}
BENCHMARK(BM_PostChainFrame_gl)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_GenerateLookupTable_gl(benchmark::State& state) {
    PostProcessStage stage;
    std::string error;
    if (!stage.open(128, 72, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    stage.fullChain(true);
    stage.frame();
    for (auto _ : state) {
        stage.stack->initLutTex = false;
        stage.stack->CreateLutTex();
        glFinish();
    }
}
BENCHMARK(BM_GenerateLookupTable_gl)->Unit(benchmark::kMillisecond);

}  // namespace
