#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/render/NullDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiComponents.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fern::test {

// An engine with a 1000 x 500 screen, a render system on the null device and the UI types registered.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings settings;
        settings.set("screen_width", "1000");
        settings.set("screen_height", "500");
        engine = std::make_unique<Engine>(dir.path(), settings);
        render = std::make_unique<RenderSystem>(*engine, std::make_unique<NullDevice>());
        registerUiComponents();
    }
    void TearDown() override {
        render.reset();
        engine.reset();
    }

    // A UI object under `parent` (a root without one) with anchors and pivot at the centre.
    SceneObject* uiObject(const char* name, SceneObject* parent, Vector2 size = {100, 100},
                          Vector2 position = {}) {
        SceneObject* object = SceneObject::create(name, true);
        if (parent) object->transform()->setParent(parent->transform(), false);
        RectTransform* rt = object->rectTransform();
        rt->setSizeDelta(size);
        rt->setAnchoredPosition(position);
        return object;
    }

    // An overlay canvas over the whole screen.
    Canvas* overlayCanvas(const char* name = "Canvas") {
        return uiObject(name, nullptr)->addComponent<Canvas>();
    }

    LogCapture log;
    TempDir dir;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<RenderSystem> render;
};

inline void expectNear(Vector3 actual, Vector3 expected, const char* what, float eps = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, eps) << what;
    EXPECT_NEAR(actual.y, expected.y, eps) << what;
    EXPECT_NEAR(actual.z, expected.z, eps) << what;
}

}  // namespace fern::test
