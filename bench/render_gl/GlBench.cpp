// The gl device's costs on the headless EGL device (Mesa's software rasteriser where there is no GPU):
//   BM_DemoPanelFrame/gl and /null   one frame of the demo's panel at 1334 x 750 (the panel template under a
//                                     scaled canvas, the default font), with the rasteriser's work waited for
//                                     on gl; counters: draw calls per frame
//   BM_AtlasCanvasGeometry            the CPU side of a canvas of 2,000 images of one atlas: geometry built and
//                                     batched, no rasteriser; items/s counts images; counters: batches
//   BM_AtlasCanvasFrame               the same canvas drawn as a whole frame; counters: draw calls
//   BM_GlyphAtlasGrowth               3,000 distinct glyphs into a fresh atlas and up to the device
// Without an EGL device every benchmark reports an error and skips.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/Instantiate.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/render/NullDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlCanvasDrawer.h"
#include "engine/render/gl/GlDevice.h"
#include "engine/text/Font.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "host/ui/LoopScrollComponents.h"
#include "host/ui/UiWrapperComponents.h"

namespace {

using namespace fern;

constexpr const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

GlDeviceOptions shaderOptions() {
    return {{std::filesystem::path(FERN_SOURCE_DIR) / "demo/Data/Shaders"}, 0};
}

// An engine on the demo's application folder with a screen of the given size and the device asked for.
struct Stage {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<RenderSystem> render;
    GlDevice* gl = nullptr;
    std::unique_ptr<Font> font;

    bool open(bool useGl, int width, int height, std::string& error) {
        Settings settings;
        settings.set("screen_width", std::to_string(width));
        settings.set("screen_height", std::to_string(height));
        engine = std::make_unique<Engine>(std::filesystem::path(FERN_SOURCE_DIR) / "demo", settings);
        std::unique_ptr<RenderDevice> device;
        if (useGl) {
            std::unique_ptr<GlDevice> made = GlDevice::createHeadless(shaderOptions(), &error);
            if (!made) return false;
            gl = made.get();
            device = std::move(made);
        } else {
            device = std::make_unique<NullDevice>();
        }
        render = std::make_unique<RenderSystem>(*engine, std::move(device));
        registerUiComponents();
        host::registerUiWrapperComponents();
        host::registerLoopScrollComponents();
        FontLoad load = Font::loadFromFile(kSans);
        if (!load) {
            error = load.error;
            return false;
        }
        font = std::move(load.font);
        Text::setDefaultFont(font.get());
        return true;
    }
    ~Stage() {
        Text::setDefaultFont(nullptr);
        render.reset();
        engine.reset();
        if (font) releaseObject(*font);
    }
    // The rasteriser's queue drained, so a frame's time includes drawing it.
    void finish() const {
        if (gl) glFinish();
    }
};

SceneObject* scaledCanvas() {
    SceneObject* root = SceneObject::create("Canvas", true);
    root->addComponent<Canvas>();
    auto* scaler = root->addComponent<CanvasScaler>();
    scaler->setUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->setReferenceResolution({1080, 1920});
    scaler->setMatchWidthOrHeight(1.0f);
    return root;
}

void demoPanelFrame(benchmark::State& state, bool useGl) {
    Stage stage;
    std::string error;
    if (!stage.open(useGl, 1334, 750, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Template* panel = stage.engine->resources().loadTemplate("DemoPanel", &error);
    if (!panel || !instantiate(*stage.engine, *panel, scaledCanvas()->transform(), &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    stage.engine->step(1.0 / 60);  // glyphs and layout settle
    stage.finish();
    for (auto _ : state) {
        stage.engine->step(1.0 / 60);
        stage.finish();
    }
    state.counters["draw_calls"] = stage.render->device().drawCallsLastFrame();
}

void BM_DemoPanelFrame_gl(benchmark::State& state) {
    demoPanelFrame(state, true);
}
void BM_DemoPanelFrame_null(benchmark::State& state) {
    demoPanelFrame(state, false);
}
BENCHMARK(BM_DemoPanelFrame_gl)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DemoPanelFrame_null)->Unit(benchmark::kMicrosecond);

constexpr int kImages = 2000;

struct AtlasCanvas {
    std::unique_ptr<Texture2D> atlas;
    std::vector<std::unique_ptr<Sprite>> sprites;
    Canvas* canvas = nullptr;

    void build() {
        atlas = std::make_unique<Texture2D>(64, 64, TextureFormat::RGBA32, "atlas");
        atlas->setPixels(std::vector<uint8_t>(64 * 64 * 4, 180));
        for (int i = 0; i < 16; ++i)
            sprites.push_back(std::make_unique<Sprite>(atlas.get(), Rect(float(i % 4) * 16, float(i / 4) * 16, 16, 16)));
        SceneObject* root = SceneObject::create("Canvas", true);
        canvas = root->addComponent<Canvas>();
        for (int i = 0; i < kImages; ++i) {
            SceneObject* cell = SceneObject::create("Cell", true);
            cell->transform()->setParent(root->transform(), false);
            cell->rectTransform()->setSizeDelta({12, 12});
            cell->rectTransform()->setAnchoredPosition({float(i % 50) * 14 - 350, float(i / 50) * 14 - 280});
            cell->addComponent<Image>()->setSprite(sprites[static_cast<size_t>(i) % sprites.size()].get());
        }
    }
    ~AtlasCanvas() { sprites.clear(); }
};

void BM_AtlasCanvasGeometry(benchmark::State& state) {
    Stage stage;
    std::string error;
    if (!stage.open(true, 800, 600, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    AtlasCanvas scene;
    scene.build();
    stage.engine->step(1.0 / 60);
    // The device's own resources stand in: the same programs and textures a frame binds.
    GlResources resources({std::filesystem::path(FERN_SOURCE_DIR) / "demo/Data/Shaders"}, 4096);
    GlDrawList list(true);
    for (auto _ : state) {
        list.clear();
        buildCanvasGeometry(*scene.canvas, resources, list);
        benchmark::DoNotOptimize(list.vertices().data());
    }
    state.SetItemsProcessed(state.iterations() * kImages);
    state.counters["batches"] = double(list.batchCount());
    state.counters["ns_per_image"] =
        benchmark::Counter(double(kImages), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AtlasCanvasGeometry)->Unit(benchmark::kMicrosecond);

void BM_AtlasCanvasFrame(benchmark::State& state) {
    Stage stage;
    std::string error;
    if (!stage.open(true, 800, 600, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    AtlasCanvas scene;
    scene.build();
    stage.engine->step(1.0 / 60);
    for (auto _ : state) {
        stage.engine->step(1.0 / 60);
        stage.finish();
    }
    state.counters["draw_calls"] = stage.render->device().drawCallsLastFrame();
}
BENCHMARK(BM_AtlasCanvasFrame)->Unit(benchmark::kMicrosecond);

void BM_GlyphAtlasGrowth(benchmark::State& state) {
    Stage stage;
    std::string error;
    if (!stage.open(true, 64, 64, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // 3,000 distinct glyphs: every code point the font has from U+0020 on, at 24 pixels.
    std::vector<char32_t> codePoints;
    for (char32_t cp = 0x21; codePoints.size() < 3000 && cp < 0x10000; ++cp)
        if (stage.font->hasGlyph(cp)) codePoints.push_back(cp);
    int growths = 0, width = 0, height = 0;
    for (auto _ : state) {
        GlyphAtlas atlas(256, 4096);
        for (char32_t cp : codePoints) benchmark::DoNotOptimize(atlas.find(*stage.font, cp, 24));
        // One upload of the grown atlas, as a frame that shows them makes.
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width(), atlas.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     atlas.pixels().data());
        glFinish();
        glDeleteTextures(1, &texture);
        growths = atlas.growths();
        width = atlas.width();
        height = atlas.height();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(codePoints.size()));
    state.counters["glyphs"] = double(codePoints.size());
    state.counters["growths"] = growths;
    state.counters["atlas_w"] = width;
    state.counters["atlas_h"] = height;
}
BENCHMARK(BM_GlyphAtlasGrowth)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
