/*
 * Stands up an engine, a render system and a headless OpenGL device for a rendering test, and
 * turns one engine step into an image. SetUp passes the screen size in through the settings, then
 * moves the device into the render system and keeps a plain pointer to it. frame() needs both: the
 * step draws, and the pointer reads the pixels back.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlDevice.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiComponents.h"
#include "support/GoldenImage.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fern::test {

inline std::filesystem::path shaderFolder() {
    return std::filesystem::path(FERN_SOURCE_DIR) / "demo" / "Data" / "Shaders";
}

inline std::filesystem::path glGoldens() {
    return std::filesystem::path(FERN_SOURCE_DIR) / "tests" / "engine" / "render" / "gl" / "goldens";
}

// An engine with a small screen and a render system on the headless OpenGL device (Mesa's software
// rasteriser on machines without a GPU). Skipped, with the reason, where no EGL device can be made.
class GlRenderTest : public ::testing::Test {
protected:
    // These three are called from SetUp, not from a constructor, so a derived fixture's overrides
    // take effect.
    virtual int screenWidth() const { return 160; }
    virtual int screenHeight() const { return 120; }
    virtual GlDeviceOptions options() const { return {{shaderFolder()}, 0}; }

    void SetUp() override {
        Settings settings;
        settings.set("screen_width", std::to_string(screenWidth()));
        settings.set("screen_height", std::to_string(screenHeight()));
        engine = std::make_unique<Engine>(dir.path(), settings);
        std::string error;
        std::unique_ptr<GlDevice> gl = GlDevice::createHeadless(options(), &error);
        // The skip returns with render and device still null. TearDown runs all the same, and
        // resetting an empty pointer does nothing.
        if (!gl) GTEST_SKIP() << "no EGL device on this machine: " << error;
        // Taken before the move below, which leaves gl empty. The render system owns the device,
        // so this pointer is good only until render is reset.
        device = gl.get();
        render = std::make_unique<RenderSystem>(*engine, std::move(gl));
        registerUiComponents();
    }
    void TearDown() override {
        // The render system was built on a reference to the engine, so it goes first.
        render.reset();
        engine.reset();
    }

    SceneObject* uiObject(const char* name, SceneObject* parent, Vector2 size, Vector2 position = {}) {
        SceneObject* object = SceneObject::create(name, true);
        if (parent) object->transform()->setParent(parent->transform(), false);
        object->rectTransform()->setSizeDelta(size);
        object->rectTransform()->setAnchoredPosition(position);
        return object;
    }

    // Draws one frame and reads the screen back.
    PngImage frame() {
        engine->step(1.0 / 60.0);
        PngImage image;
        EXPECT_TRUE(device->readScreen(image));
        return image;
    }

    LogCapture log;
    TempDir dir;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<RenderSystem> render;
    GlDevice* device = nullptr;
};

}  // namespace fern::test
