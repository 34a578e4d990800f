/*
 * Checks that FpsDisplay and FrameCounter can be created and read from Lua, and that scene files
 * can hold them with their fields. Each test sets the components up, steps the engine by fixed
 * frame times and reads the shown text back through Lua. The frame times are binary fractions, so
 * the intervals run out exactly on the expected frame.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "host/HostBindings.h"
#include "host/core/FpsDisplay.h"
#include "support/RenderedLua.h"

namespace fern::host {
namespace {

class FrameRateBindingTest : public lua::test::RenderedLuaTest {
protected:
    // The base set-up runs first because it provides L. The types must be registered before a
    // script or scene asks for them by name.
    void SetUp() override {
        RenderedLuaTest::SetUp();
        registerUiComponents();
        registerCoreBindings(L);
    }
};

TEST_F(FrameRateBindingTest, ScriptsPlaceTheDisplaysAndReadWhatTheyShow) {
    run(R"(
        local canvas = SceneObject.new("Canvas")
        canvas:AddComponent("RectTransform")
        canvas:AddComponent("Canvas")
        local label = SceneObject.new("Fps")
        label:AddComponent("RectTransform")
        label.transform:SetParent(canvas.transform, false)
        text = label:AddComponent("Text")
        fps = label:AddComponent("FpsDisplay")
        fps.m_text = text
        fps.updateInterval = 0.25
        counter = SceneObject.new("Counter"):AddComponent("FrameCounter")
        found = label:GetComponent("FpsDisplay") == fps
    )");
    EXPECT_TRUE(eval<bool>("found"));
    EXPECT_TRUE(eval<bool>("fps.m_text == text"));
    // The script leaves this interval alone, so this is the default.
    EXPECT_FLOAT_EQ(eval<float>("counter.updateInterval"), 0.5f);
    // Four frames make 0.5 s. The display's 0.25 s interval runs out twice, each time with a mean
    // of 8, while the counter's runs out once, on the last frame, and shows 8 + 5.
    for (int i = 0; i < 4; ++i)
        engine->step(0.125);
    EXPECT_EQ(eval<std::string>("text.text"), "FPS = 8.00");
    EXPECT_EQ(eval<std::string>("counter.outText"), "13.00 FPS");
}

TEST_F(FrameRateBindingTest, ScenesHoldTheDisplaysWithTheirFields) {
    dir.write("Data/Scenes/Debug.scene.json", R"({"format": 1, "objects": [
        {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
          {"name": "Fps", "components": [
            {"type": "RectTransform"}, {"type": "Text"},
            {"type": "FpsDisplay", "m_text": {"ref": "", "component": "Text"}, "updateInterval": 0.125}]}]},
        {"name": "Counter", "components": [{"type": "FrameCounter", "updateInterval": 0.25}]}]})");
    std::string error;
    ASSERT_TRUE(engine->scenes().loadSceneImmediate("Debug", &error)) << error;
    run(R"(
        fps = SceneObject.Find("Canvas/Fps"):GetComponent("FpsDisplay")
        counter = SceneObject.Find("Counter"):GetComponent("FrameCounter")
    )");
    EXPECT_FLOAT_EQ(eval<float>("fps.updateInterval"), 0.125f);
    EXPECT_FLOAT_EQ(eval<float>("counter.updateInterval"), 0.25f);
    // Two frames of 0.0625 s fill the display's 0.125 s but only half of the counter's 0.25 s.
    engine->step(0.0625);
    engine->step(0.0625);
    EXPECT_EQ(eval<std::string>("fps.m_text.text"), "FPS = 16.00");
    // This frame completes the counter's interval: (16 + 16 + 8) / 3 = 13.33, plus 5.
    engine->step(0.125);
    EXPECT_EQ(eval<std::string>("counter.outText"), "18.33 FPS")
        << "the mean of 16, 16 and 8 per second, plus 5";
}

}  // namespace
}  // namespace fern::host
