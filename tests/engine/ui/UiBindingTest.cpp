/*
 * Drives widgets from Lua and reads the results back through expressions evaluated in C++. The
 * fixture leaves a canvas and a helper function in Lua globals, and each test's scripts store
 * their widgets in globals as well, so that later scripts and checks in the same test can reach
 * them. Values assigned in a script pass through the same limits and raise the same events as a
 * widget's setters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/lua/EngineBindings.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiBindings.h"
#include "support/LogCapture.h"
#include "support/RenderedLua.h"
#include "support/TempDir.h"

namespace fern::lua::test {
namespace {

// Scripts building and driving widgets as game scripts do.
class UiBindingTest : public RenderedLuaTest {
protected:
    void SetUp() override {
        RenderedLuaTest::SetUp();
        // These names are global on purpose: a local would be gone when this chunk ends. The
        // helper parents the new object under the canvas before adding the widget, and returns the
        // component, not the object.
        run(R"(
            root = SceneObject.new("Canvas")
            root:AddComponent("RectTransform")
            canvas = root:AddComponent("Canvas")
            function child(name, type)
                local go = SceneObject.new(name)
                go:AddComponent("RectTransform")
                go.transform:SetParent(root.transform, false)
                return go:AddComponent(type)
            end
        )");
    }
};

TEST_F(UiBindingTest, ListenersAreAddedAndRemovedFromScripts) {
    run(R"(
        button = child("OK", "Button")
        clicks = {}
        local first = button.onClick:AddListener(function() clicks[#clicks + 1] = "first" end)
        button.onClick:AddListener(function() clicks[#clicks + 1] = "second" end)
        button:Press()
        removed = button.onClick:RemoveListener(first)
        button:Press()
        count = button.onClick.listenerCount
    )");
    // The first press runs both listeners in the order they were added; the second press finds
    // only the one that was not removed.
    EXPECT_EQ(eval<std::string>("table.concat(clicks, ',')"), "first,second,second");
    EXPECT_TRUE(eval<bool>("removed"));
    EXPECT_EQ(eval<int>("count"), 1);

    // A failing listener is logged and the others still run.
    run(R"(
        button.onClick:AddListener(function() error("broken listener") end)
        button.onClick:AddListener(function() clicks[#clicks + 1] = "after" end)
        button:Press()
    )");
    // The failing listener was added before this one, so the new entry shows that the error did
    // not end the dispatch.
    EXPECT_EQ(eval<std::string>("clicks[#clicks]"), "after");
    EXPECT_TRUE(log.contains("broken listener"));
}

TEST_F(UiBindingTest, WidgetValuesAndEventsFromScripts) {
    // Order matters in this script: the slider's range and whole-number mode are set before its
    // value, its listener before the assignment it should see, and the dropdown's options before
    // an option is selected.
    run(R"(
        slider = child("Volume", "Slider")
        slider.maxValue = 10
        slider.wholeNumbers = true
        seen = -1
        slider.onValueChanged:AddListener(function(v) seen = v end)
        slider.value = 6.7
        toggle = child("Mute", "Toggle")
        toggle.onValueChanged:AddListener(function(on) muted = on end)
        toggle.isOn = true
        canvas.sortingOrder = 12
        text = child("Title", "Text")
        text.text = "Hello"
        text.alignment = TextAnchor.MiddleCenter
        image = child("Icon", "Image")
        image.color = Color.new(1, 0, 0, 1)
        image:CrossFadeAlpha(0, 0, true)
        dropdown = child("Quality", "Dropdown")
        dropdown:AddOptions({"Low", "High"})
        dropdown.value = 5
        scroll = child("List", "ScrollRect")
        input = child("Name", "InputField")
        input.text = "Ann"
        scaler = root:AddComponent("CanvasScaler")
        scaler.uiScaleMode = CanvasScaleMode.ScaleWithScreenSize
        scaler.referenceResolution = Vector2.new(500, 1000)
        scaler.matchWidthOrHeight = 1
        scroll.movementType = 99
    )");
    // Match 1 uses the height alone, so 0.5 is the screen height over the reference height of
    // 1000.
    EXPECT_FLOAT_EQ(eval<float>("canvas.scaleFactor"), 0.5f);
    // Scripts see enums as plain integers, so a number outside the enum can arrive here; 99 leaves
    // the earlier value in place.
    EXPECT_EQ(eval<int>("scroll.movementType"), 1) << "an unknown movement type is refused";
    // 6.7 is rounded to 7 before the event is raised, so the listener receives the stored value
    // and not the assigned one.
    EXPECT_FLOAT_EQ(eval<float>("seen"), 7.0f);
    EXPECT_TRUE(eval<bool>("muted"));
    EXPECT_EQ(eval<int>("canvas.sortingOrder"), 12);
    EXPECT_EQ(eval<std::string>("text.text"), "Hello");
    EXPECT_EQ(eval<int>("text.alignment"), 4);
    // A fade of zero duration applies without a frame step. It touches the renderer colour alone,
    // so the image's own red stays 1.
    EXPECT_FLOAT_EQ(eval<float>("image:GetCanvasRendererColor().a"), 0.0f);
    EXPECT_FLOAT_EQ(eval<float>("image.color.r"), 1.0f);
    // Index 5 is clamped to the last of the two options; indices start at 0 even in Lua, which
    // makes "High" number 1.
    EXPECT_EQ(eval<int>("dropdown.value"), 1);
    EXPECT_EQ(eval<std::string>("dropdown:GetOptionText(1)"), "High");
    EXPECT_EQ(eval<std::string>("input.text"), "Ann");
    EXPECT_FLOAT_EQ(eval<float>("scroll.normalizedPosition.x"), 0.0f);

    // The event of a destroyed widget takes nothing.
    run(R"(
        ev = slider.onValueChanged
        SceneObject.DestroyImmediate(slider.sceneObject)
        late = ev:AddListener(function() end)
    )");
    // A script can keep the event object after its widget is gone. Adding a listener then returns
    // 0, the id that stands for no listener, and raises no error.
    EXPECT_EQ(eval<int>("late"), 0);
}

}  // namespace
}  // namespace fern::lua::test
