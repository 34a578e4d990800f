#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlDevice.h"
#include "host/render/LitSet.h"
#include "host/render/VirazoZuvoZizeded.h"
#include "support/GoldenImage.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fern::test {

inline std::filesystem::path postProcessGoldens() {
    return std::filesystem::path(FERN_SOURCE_DIR) / "tests" / "host" / "render" / "goldens";
}

// The lit set seen by the main camera through the post-processing stack, on the headless OpenGL device with
// the demo's shader files, on a small screen so a frame is quick under the sanitizers. Skipped, with the
// reason, where no EGL device can be made.
class PostProcessGlTest : public ::testing::Test {
public:
    static constexpr int kWidth = 128;
    static constexpr int kHeight = 72;

    void SetUp() override {
        Settings settings;
        settings.set("screen_width", std::to_string(kWidth));
        settings.set("screen_height", std::to_string(kHeight));
        engine = std::make_unique<Engine>(dir.path(), settings);
        std::string error;
        GlDeviceOptions options;
        options.shaderFolders = {std::filesystem::path(FERN_SOURCE_DIR) / "demo" / "Data" / "Shaders"};
        std::unique_ptr<GlDevice> gl = GlDevice::createHeadless(options, &error);
        if (!gl) GTEST_SKIP() << "no EGL device on this machine: " << error;
        device = gl.get();
        render = std::make_unique<RenderSystem>(*engine, std::move(gl));
        SceneObject* object = SceneObject::create("Main Camera");
        object->setTag("MainCamera");
        object->transform()->setPosition({0.0f, 3.5f, -8.0f});
        object->transform()->lookAt({0.0f, 1.0f, 2.0f});
        camera = object->addComponent<Camera>();
        camera->setAllowHDR(true);
        camera->setFarClipPlane(60.0f);
        camera->setClearFlags(CameraClearFlags::SolidColor);
        camera->setBackgroundColor({0.32f, 0.42f, 0.58f, 1.0f});
        set = SceneObject::create("Set")->addComponent<host::LitSet>();
    }
    void TearDown() override {
        render.reset();
        engine.reset();
    }

    // The stack on the main camera at full resolution, configured by `edit` before it is enabled.
    template <class Edit>
    host::VirazoZuvoZizeded* addStack(Edit edit) {
        SceneObject* object = camera->sceneObject();
        object->setActive(false);
        auto* stack = object->addComponent<host::VirazoZuvoZizeded>();
        stack->property.reduceResolution = false;
        edit(stack->property);
        object->setActive(true);
        return stack;
    }

    // Steps `frames` frames of 1/30 s and reads the last one back.
    PngImage frames(int frames = 2) {
        for (int i = 0; i < frames; ++i) engine->step(1.0 / 30.0);
        PngImage image;
        EXPECT_TRUE(device->readScreen(image));
        return image;
    }

    // The screen pixel of a world point (rows from the bottom, as read back).
    std::pair<int, int> pixelOf(Vector3 world) const {
        const Vector3 s = camera->worldToScreenPoint(world);
        return {static_cast<int>(std::lround(s.x)), static_cast<int>(std::lround(s.y))};
    }

    LogCapture log;
    TempDir dir;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<RenderSystem> render;
    GlDevice* device = nullptr;
    Camera* camera = nullptr;
    host::LitSet* set = nullptr;
};

// Luma (0..255) of one pixel, and the mean over a rectangle of a picture read back.
inline double lumaAt(const PngImage& image, int x, int y) {
    const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
    return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
}

inline double meanLuma(const PngImage& image, int x0, int y0, int x1, int y1) {
    double sum = 0;
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x, ++n) sum += lumaAt(image, x, y);
    return n ? sum / n : 0.0;
}

// The sum of luma steps between neighbours: edges and noise raise it, blurs and smoothing lower it.
inline double totalVariation(const PngImage& image, int x0, int y0, int x1, int y1) {
    double sum = 0;
    for (int y = std::max(0, y0); y + 1 < std::min(image.height, y1); ++y)
        for (int x = std::max(0, x0); x + 1 < std::min(image.width, x1); ++x)
            sum += std::abs(lumaAt(image, x + 1, y) - lumaAt(image, x, y)) +
                   std::abs(lumaAt(image, x, y + 1) - lumaAt(image, x, y));
    return sum;
}

}  // namespace fern::test
