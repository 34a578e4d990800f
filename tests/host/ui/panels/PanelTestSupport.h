#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Instantiate.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/render/NullDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiComponents.h"
#include "host/ui/PanelComponents.h"
#include "host/ui/PanelManager.h"
#include "host/ui/RapidBlurEffect.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fern::host::test {

// The demo's built-in panel manager template, as the application folder of a test carries it.
inline std::string demoPanelManagerTemplate() {
    std::ifstream in(std::filesystem::path(FERN_SOURCE_DIR) / "demo/Data/Resources/PanelManager.template.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// An engine on the null render device whose application folder holds the demo's "PanelManager" template,
// with the UI and panel components registered. Screen: 1080 x 1920 unless a test changes it.
class PanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("Data/Resources/PanelManager.template.json", demoPanelManagerTemplate());
        engine = std::make_unique<Engine>(dir.path());
        std::unique_ptr<NullDevice> nullDevice = makeDevice();
        device = nullDevice.get();
        render = std::make_unique<RenderSystem>(*engine, std::move(nullDevice));
        registerUiComponents();
        registerPanelComponents();
        RapidBlurEffect::ChangeValue = 2;
        RapidBlurEffect::ChangeValue2 = 3.0f;
        RapidBlurEffect::ChangeValue3 = 3;
    }
    void TearDown() override {
        Game::PanelManager::UnInstance();
        templates.clear();
        render.reset();
        engine.reset();
    }

    virtual std::unique_ptr<NullDevice> makeDevice() { return std::make_unique<NullDevice>(); }

    Game::PanelManager* manager() {
        Game::PanelManager* m = Game::PanelManager::Instance();
        EXPECT_NE(m, nullptr) << "the panel manager template did not load";
        return m;
    }
    void step() { engine->step(1.0 / 30.0); }

    // A template parsed from JSON, kept for the test's length.
    Template* makeTemplate(const std::string& json) {
        std::string error;
        auto tmpl = Template::parse(json, "panel", "panel.template.json", error);
        EXPECT_TRUE(tmpl) << error;
        templates.push_back(std::move(tmpl));
        return templates.back().get();
    }
    // A UI panel template: a rectangle with a child that draws with a renderer at `rendererOrder`, and its
    // own canvas when `ownCanvas`.
    Template* uiPanel(bool ownCanvas = false, int rendererOrder = 0) {
        std::string canvas = ownCanvas ? R"(, {"type": "Canvas"})" : "";
        return makeTemplate(R"({"format": 1, "objects": [{"name": "Panel", "components": [
            {"type": "RectTransform", "sizeDelta": [300, 200]})" + canvas + R"(],
            "children": [{"name": "Effect", "components": [{"type": "SpriteRenderer", "sortingOrder": )" +
                            std::to_string(rendererOrder) + R"(}]}]}]})");
    }
    Canvas* canvasOf(SceneObject* panel) {
        Transform* root = manager()->GetPanel(panel->name());
        return root ? root->sceneObject()->getComponent<Canvas>() : nullptr;
    }

    fern::test::LogCapture log;
    fern::test::TempDir dir;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<RenderSystem> render;
    NullDevice* device = nullptr;
    std::vector<std::unique_ptr<Template>> templates;
};

}  // namespace fern::host::test
