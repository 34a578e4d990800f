/*
 * Builds a fresh engine for each test, with a render system that draws to a null device, and adds
 * helpers to make cameras and compare vectors. A derived fixture may put files under the temporary
 * directory before it calls this SetUp, as the directory already exists by then.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/NullDevice.h"
#include "engine/render/RenderSystem.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fern::test {

// An engine with a 1000 x 500 screen and a render system on the null device.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings settings;
        settings.set("screen_width", "1000");
        settings.set("screen_height", "500");
        engine = std::make_unique<Engine>(dir.path(), settings);
        auto nullDevice = std::make_unique<NullDevice>();
        // Taken before the move empties the owning pointer. The render system owns the device from
        // then on, so this pointer must not be used once the render system is gone.
        device = nullDevice.get();
        render = std::make_unique<RenderSystem>(*engine, std::move(nullDevice));
    }
    void TearDown() override {
        // The render system was built on a reference to the engine, so it goes first.
        render.reset();
        engine.reset();
    }

    Camera* makeCamera(const char* name, Vector3 position = {}, float depth = 0) {
        SceneObject* object = SceneObject::create(name);
        object->transform()->setPosition(position);
        Camera* camera = object->addComponent<Camera>();
        camera->setDepth(depth);
        return camera;
    }

    LogCapture log;
    TempDir dir;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<RenderSystem> render;
    NullDevice* device = nullptr;
};

inline void expectNear(Vector3 actual, Vector3 expected, const char* what, float eps = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, eps) << what;
    EXPECT_NEAR(actual.y, expected.y, eps) << what;
    EXPECT_NEAR(actual.z, expected.z, eps) << what;
}

}  // namespace fern::test
