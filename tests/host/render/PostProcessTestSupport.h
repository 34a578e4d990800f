#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/NullDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "host/render/PostProcessShaders.h"
#include "host/render/VirazoZuvoZizeded.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fern::test {

// One recorded draw of a frame: the shader and pass, and the size and format drawn into.
struct Draw {
    std::string shader;
    int pass;
    int width;
    int height;
    bool operator==(const Draw&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Draw& d) {
    return os << "{\"" << d.shader << "\", " << d.pass << ", " << d.width << ", " << d.height << "}";
}

// An engine with a 1920 x 1080 screen on the null device, the post-processing shaders declared (all, or all
// but the ones a test leaves out), and a main camera.
class PostProcessTest : public ::testing::Test {
protected:
    void SetUp() override { start({}); }
    void TearDown() override {
        render.reset();
        engine.reset();
    }

    void start(std::vector<std::string_view> missing, int width = 1920, int height = 1080) {
        render.reset();
        engine.reset();
        Settings settings;
        settings.set("screen_width", std::to_string(width));
        settings.set("screen_height", std::to_string(height));
        engine = std::make_unique<Engine>(dir.path(), settings);
        auto nullDevice = std::make_unique<NullDevice>();
        device = nullDevice.get();
        render = std::make_unique<RenderSystem>(*engine, std::move(nullDevice));
        for (const host::PostProcessShader& s : host::kPostProcessShaders) {
            bool skip = false;
            for (std::string_view m : missing) skip = skip || m == s.name;
            if (!skip) render->shaders().add(std::string(s.name), {}, 4000, s.passes);
        }
        SceneObject* object = SceneObject::create("Main Camera");
        object->setTag("MainCamera");
        camera = object->addComponent<Camera>();
        camera->setAllowHDR(true);
    }

    // The stack on the main camera at full resolution (no blit camera), configured by `edit` before it is
    // enabled.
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

    // Steps one frame and returns its blits and mesh draws in order.
    std::vector<Draw> frame() {
        device->clearRecords();
        engine->step(1.0 / 30.0);
        std::vector<Draw> draws;
        for (const NullDevice::Event& e : device->events()) {
            if (e.kind == NullDevice::EventKind::Blit) {
                const BlitCommand& b = device->blits()[e.index];
                draws.push_back({b.shaderName, b.pass, b.width, b.height});
            } else if (e.kind == NullDevice::EventKind::DrawMesh) {
                const DrawMeshCommand& d = device->meshDraws()[e.index];
                draws.push_back({d.shaderName + " (mesh)", d.pass, d.width, d.height});
            }
        }
        return draws;
    }

    LogCapture log;
    TempDir dir;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<RenderSystem> render;
    NullDevice* device = nullptr;
    Camera* camera = nullptr;
};

}  // namespace fern::test
