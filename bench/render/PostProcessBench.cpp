// The post-processing stack's CPU side: building one frame's chain of passes (on a device that only counts
// them, so the device's own bookkeeping is not measured) and baking the colour lookup table.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/NullDevice.h"
#include "engine/render/RenderSystem.h"
#include "host/render/ColorGrading.h"
#include "host/render/PostProcessShaders.h"
#include "host/render/VirazoZuvoZizeded.h"

namespace {

// Measures the CPU cost of building a chain of post-processing passes and of baking a colour
// grading strip. Scene puts the effect component on a camera object and gives the render system a
// device that merely counts calls; each frame() runs the chain once into that device. The replaced
// operator new raises this counter, and the chain benchmark takes the difference of both counts
// around its timed loop. The bake needs no scene, only parameters derived from a Property.
std::atomic<long> g_allocations{0};

}  // namespace

// Counting replacements of the global allocation functions (GCC cannot see that they pair with each other).
// Sanitizer builds keep the sanitizer's own allocator, and the count reads 0 there.
#if defined(__SANITIZE_ADDRESS__)
#define FERN_BENCH_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FERN_BENCH_SANITIZED 1
#endif
#endif
#ifndef FERN_BENCH_SANITIZED
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpragmas"
#pragma GCC diagnostic ignored "-Wunknown-warning-option"
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// Array new forwards here by default, so arrays are counted too. Relaxed order is enough because
// only the total matters, not its order against other memory. A size of 0 becomes 1, since
// malloc(0) may return null, which would be taken for a failure.
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
// The compiler may call this sized form instead of the plain one, so it has to release with free
// as well, the memory having come from malloc.
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop
#endif

namespace fern {
namespace {

// Counts what it is asked to draw and keeps nothing.
class CountingDevice : public NullDevice {
public:
    // Blits, clears and meshes add to the same total as cameras, so a pass here means one call of
    // any of these four kinds.
    void renderCamera(const CameraPass&) override { ++draws; }
    void blit(const BlitCommand&) override { ++draws; }
    void clear(const ClearCommand&) override { ++draws; }
    void drawMesh(const DrawMeshCommand&) override { ++draws; }
    long draws = 0;
};

struct Scene {
    explicit Scene(int width, int height)
        : dir(std::filesystem::temp_directory_path() / ("fern-bench-render-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir);
        Settings settings;
        settings.set("screen_width", std::to_string(width));
        settings.set("screen_height", std::to_string(height));
        engine = std::make_unique<Engine>(dir, settings);
        auto counting = std::make_unique<CountingDevice>();
        // The plain pointer is taken before ownership moves to the render system, so it is valid
        // only as long as render lives.
        device = counting.get();
        render = std::make_unique<RenderSystem>(*engine, std::move(counting));
        host::declarePostProcessShaders(render->shaders());
        SceneObject* object = SceneObject::create("Main Camera");
        object->setTag("MainCamera");
        // The object stays inactive while the component is added and its properties are filled in,
        // so the effects are already chosen when it is activated below.
        object->setActive(false);
        Camera* camera = object->addComponent<Camera>();
        camera->setAllowHDR(true);
        stack = object->addComponent<host::VirazoZuvoZizeded>();
        host::Property& p = stack->property;
        p.reduceResolution = false;
        p.sceneBloom = p.eyeAdaption = p.lumaOcclusion = p.depthOfField = p.volumeLight = true;
        p.antialiasing = p.toneMapping = p.colorGrading = p.vignette = true;
        object->setActive(true);
        source = std::make_unique<RenderTexture>(width, height, 24, RenderTextureFormat::ARGBHalf, "source");
        source->create();
    }
    // The render system was built on a reference to the engine, so it goes first. The explicit
    // resets also have the engine gone before its folder is deleted, which member destruction
    // alone would do too late.
    ~Scene() {
        source.reset();
        render.reset();
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void frame() {
        stack->RenderImage(source.get(), nullptr, false);
        // No engine step runs here, so the end of the frame is passed to the temporary textures by
        // hand.
        render->temporaries().endFrame();
    }

    std::filesystem::path dir;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<RenderSystem> render;
    CountingDevice* device = nullptr;
    host::VirazoZuvoZizeded* stack = nullptr;
    std::unique_ptr<RenderTexture> source;
};

// Every effect of the chain on a 1334 x 750 picture.
void BM_BuildChainCommands(benchmark::State& state) {
    Scene scene(1334, 750);
    for (int i = 0; i < 8; ++i) scene.frame();  // warm: pool, materials' value tables, meshes
    // Both baselines are read after the warm-up, which keeps its eight frames out of the averages.
    const long drawsBefore = scene.device->draws;
    const long allocationsBefore = g_allocations.load();
    long frames = 0;
    for (auto _ : state) {
        scene.frame();
        ++frames;
    }
    // The growth since the baseline is divided by the timed frames: 360 draws after a baseline of
    // 160, over 10 frames, would give 20.
    state.counters["passes_per_frame"] =
        static_cast<double>(scene.device->draws - drawsBefore) / static_cast<double>(frames);
    state.counters["allocations_per_frame"] =
        static_cast<double>(g_allocations.load() - allocationsBefore) / static_cast<double>(frames);
}
BENCHMARK(BM_BuildChainCommands)->Unit(benchmark::kMicrosecond);

void BM_BakeLookupTable(benchmark::State& state) {
    host::Property p;
    p.colorGrading = true;
    p.temperatureShift = 0.4f;
    p.colorWheels.shadows = {1, 0.8f, 0.8f, 1};
    p.saturation = 1.2f;
    // The parameters are worked out once before the loop, so the timing covers BakeStrip alone.
    const host::ColorGradingParams params = host::ColorGrading::FromProperty(p);
    for (auto _ : state) benchmark::DoNotOptimize(host::ColorGrading::BakeStrip(params));
}
BENCHMARK(BM_BakeLookupTable)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fern

BENCHMARK_MAIN();
