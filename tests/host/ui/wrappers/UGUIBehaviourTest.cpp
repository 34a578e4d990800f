/*
 * Exercises the component that binds script functions to buttons, input fields and scroll views
 * found by path below its panel. Binding replaces the listeners on the widget's event, and for
 * buttons the tests also look at m_luaHandles, where the binding is kept under its path. A binding
 * made from an object instead of a path stays out of that map. The tests tap screen points or
 * drive the widgets, then check both that the script log is right and that functions no longer
 * bound have really been released.
 */
#include <string>

#include "WrapperTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "host/ui/UGUIBehaviour.h"

namespace fern::host::test {
namespace {

using Game::UGUIBehaviour;

// A panel on the canvas with a button at "Buttons/Ok" in the middle of the screen that already has one engine
// listener (counted in engineClicks). Clicks on it are taps through the event system.
class UGUIBehaviourTest : public WrapperTest {
protected:
    void SetUp() override {
        WrapperTest::SetUp();
        panel = uiObject("Panel", canvasObject(), {1000, 500});
        button = addButton("Ok", uiObject("Buttons", panel));
        // This listener is added without the wrapper, so engineClicks staying at 0 after a tap
        // shows that binding also strips listeners the wrapper did not add.
        button->onClick().addListener([this] { ++engineClicks; });
        gui = panel->addComponent<UGUIBehaviour>();
    }

    // Below a parent in the middle of the screen, the position is an offset from the point (500,
    // 250). An offset of {-300, 0} puts the button at (200, 250), which is where its test taps.
    Button* addButton(const char* name, SceneObject* parent, Vector2 position = {}) {
        SceneObject* object = uiObject(name, parent, {100, 100}, position);
        object->addComponent<Image>();
        return object->addComponent<Button>();
    }
    void clickOk() { tap(kScreenCentre); }

    SceneObject* panel = nullptr;
    Button* button = nullptr;
    UGUIBehaviour* gui = nullptr;
    int engineClicks = 0;
};

TEST_F(UGUIBehaviourTest, ButtonSetClickReplacesTheListenersAndPassesThePanelNotTheButton) {
    lua::LuaFunctionRef first = function("function(o) record('first', o.name) end");
    gui->ButtonSetClick("Buttons/Ok", first);
    gui->ButtonSetClick("Buttons/Ok", function("function(o) record('second', o.name) end"));
    clickOk();
    clickOk();

    // Two taps give two entries: the binding is not used up by a click, and the second function
    // did not stack on top of the first.
    EXPECT_EQ(calls(), "second,Panel|second,Panel");
    EXPECT_EQ(engineClicks, 0);
    EXPECT_EQ(button->onClick().listenerCount(), 1);
    EXPECT_FALSE(first.isAlive()) << "the replaced function is released";
    ASSERT_EQ(gui->m_luaHandles.count("Buttons/Ok"), 1u);
    EXPECT_TRUE(gui->m_luaHandles.at("Buttons/Ok")->hasHandle());
}

TEST_F(UGUIBehaviourTest, ABindingThatFailsLeavesThePathUnboundAndTheOldListenersCallingNothing) {
    struct Case {
        const char* what;
        const char* path;
        bool nilFunction;
    };
    for (const Case& c :
         {Case{"null function", "Buttons/Ok", true}, Case{"missing path", "Buttons/No", false},
          Case{"no button there", "Buttons", false}}) {
        lua::LuaFunctionRef old = function("function() record('old') end");
        gui->ButtonSetClick("Buttons/Ok", old);
        gui->ButtonSetClick(c.path,
                            c.nilFunction ? lua::LuaFunctionRef() : function("function() record('new') end"));
        // The cases that fail on another path leave Buttons/Ok bound, so it is unbound here with
        // an empty function. All three cases then end in the same state and can share the checks
        // below.
        if (std::string(c.path) != "Buttons/Ok") gui->ButtonSetClick("Buttons/Ok", {});
        clickOk();
        // The log is not cleared between cases, so an empty string also covers the cases before
        // this one.
        EXPECT_EQ(calls(), "") << c.what;
        EXPECT_FALSE(old.isAlive()) << c.what;
        EXPECT_EQ(gui->m_luaHandles.count("Buttons/Ok"), 0u) << c.what;
        // The listener is still attached but has no function left to call. A count of 1 therefore
        // does not prove that a path is bound.
        EXPECT_EQ(button->onClick().listenerCount(), 1) << c.what << ": the old listener stays";
    }
    EXPECT_EQ(gui->m_luaHandles.size(), 0u);
}

TEST_F(UGUIBehaviourTest, OneClickButtonsCallOnceAndReleaseTheFunction) {
    lua::LuaFunctionRef once = function("function(o) record('once', o.name) end");
    gui->ButtonSetOneClick("Buttons/Ok", once);
    clickOk();
    // The function is released by its first call, although the test still holds a reference; the
    // second tap finds nothing to run.
    EXPECT_FALSE(once.isAlive());
    clickOk();
    EXPECT_EQ(calls(), "once,Panel");

    // A plain binding after a one-click one gets a node of its own: it keeps calling.
    gui->ButtonSetClick("Buttons/Ok", function("function() record('plain') end"));
    clickOk();
    clickOk();
    EXPECT_EQ(calls(), "once,Panel|plain|plain");
}

TEST_F(UGUIBehaviourTest, SlowButtonsDropClicksWithinASecondOfGameTime) {
    // Passing false turns on the limit. The taps fall at game times 0, 0.5 and 1: the second is
    // dropped because only 0.5 has passed, and the third is accepted because exactly one second is
    // enough. The log therefore reads 0|1.
    gui->ButtonSetClick("Buttons/Ok", function("function() record(Time.time) end"), false);
    clickOk();
    step(0.25);
    step(0.25);
    clickOk();
    step(0.25);
    step(0.25);
    clickOk();
    EXPECT_EQ(calls(), "0|1");
}

TEST_F(UGUIBehaviourTest, ButtonRemoveClickKeepsTheEntryAndStripsListenersEvenWhenNeverBound) {
    lua::LuaFunctionRef f = function("function() record('click') end");
    gui->ButtonSetClick("Buttons/Ok", f);
    gui->ButtonRemoveClick("Buttons/Ok");
    clickOk();
    EXPECT_EQ(calls(), "");
    EXPECT_FALSE(f.isAlive());
    // Removal releases the function but leaves an empty node behind, so code that wants to know
    // whether a path is bound has to ask hasHandle() and not just look for the entry.
    ASSERT_EQ(gui->m_luaHandles.count("Buttons/Ok"), 1u) << "the entry stays";
    EXPECT_FALSE(gui->m_luaHandles.at("Buttons/Ok")->hasHandle());
    EXPECT_EQ(button->onClick().listenerCount(), 0);

    Button* other = addButton("Other", panel, {-300, 0});
    other->onClick().addListener([this] { ++engineClicks; });
    tap({200, 250});
    // The tap before the removal proves that the point hits this button; without that, the
    // unchanged count afterwards would show nothing.
    ASSERT_EQ(engineClicks, 1);
    gui->ButtonRemoveClick("Other");
    tap({200, 250});
    EXPECT_EQ(engineClicks, 1);
    EXPECT_EQ(gui->m_luaHandles.count("Other"), 0u);
}

TEST_F(UGUIBehaviourTest, ButtonSetClickByObjIsNotReachedByClearAllHandles) {
    // The button lies outside the panel, which a path below the panel could not reach. Its offset
    // of 300 puts it at (800, 250).
    Button* far = addButton("Elsewhere", canvasObject(), {300, 0});
    SceneObject* elsewhere = far->sceneObject();
    gui->ButtonSetClickByObj(elsewhere, function("function(o) record('byObj', o.name) end"));
    gui->ButtonSetClick("Buttons/Ok", function("function() record('byName') end"));
    // Only the path binding is in the map, so only that one goes silent. A binding made by object
    // keeps its function after this call and still passes the panel.
    gui->ClearAllHandles();
    tap({800, 250});
    clickOk();
    EXPECT_EQ(calls(), "byObj,Panel");
    EXPECT_TRUE(gui->m_luaHandles.empty());

    gui->ButtonSetClickByObj(nullptr, function("function() end"));
    gui->ButtonSetClickByObj(panel, function("function() end"));
    tap({800, 250});
    EXPECT_EQ(calls(), "byObj,Panel|byObj,Panel") << "objects without a button change nothing";
}

TEST_F(UGUIBehaviourTest, EndOfEditPassesTheEnteredText) {
    auto* input = uiObject("Name", uiObject("Form", panel))->addComponent<InputField>();
    int engineEdits = 0;
    input->onEndEdit().addListener([&](const std::string&) { ++engineEdits; });
    gui->InPutSetEndEdit("Form/Name", function("function(text) record('edit', text) end"));
    input->activate();
    input->insertText("Ada L");
    // Deactivating the field is what ends the edit and raises the event. The listener added
    // directly above does not run, since the binding replaced it.
    input->deactivate();
    EXPECT_EQ(calls(), "edit,Ada L");
    EXPECT_EQ(engineEdits, 0);

    gui->InputRemoveEndEdit("Form/Name");
    input->activate();
    input->deactivate();
    EXPECT_EQ(calls(), "edit,Ada L");
    EXPECT_EQ(input->onEndEdit().listenerCount(), 0);
}

TEST_F(UGUIBehaviourTest, ScrollMovesPassTheNormalizedPosition) {
    SceneObject* view = uiObject("Scroll", panel, {100, 100});
    auto* scroll = view->addComponent<ScrollRect>();
    // The content is 300 high in a view of 100, which leaves 200 to scroll; the 0.25 set below is
    // a fraction of that range. Both are 100 wide, so there is no sideways movement and x is
    // reported as 0.
    RectTransform* content = uiObject("Content", view, {100, 300})->rectTransform();
    content->setAnchorMin({0.5f, 1});
    content->setAnchorMax({0.5f, 1});
    content->setPivot({0.5f, 1});
    scroll->setContent(content);
    scroll->setHorizontal(false);

    gui->ScrollRectValueChanged("Scroll", function("function(p) record(p.x, p.y) end"));
    scroll->setVerticalNormalizedPosition(0.25f);
    EXPECT_EQ(calls(), "0,0.25");

    gui->ScrollRectRemoveValueChanged("Scroll");
    scroll->setVerticalNormalizedPosition(0.75f);
    EXPECT_EQ(calls(), "0,0.25");
    EXPECT_EQ(scroll->onValueChanged().listenerCount(), 0);
}

TEST_F(UGUIBehaviourTest, DestructionSendsOnDestroyWhileTheBindingsStillWorkThenClearsThem) {
    lua::LuaFunctionRef click = function("function() record('click') end");
    gui->ButtonSetClick("Buttons/Ok", click);
    lua::LuaFunctionRef own = function(R"(function(msg)
        record(msg)
        if msg == "OnDestroy" then ok:Press() end
    end)");
    gui->RegistHandle(own);
    lua::Stack<Button*>::push(L, button);
    lua_setglobal(L, "ok");
    // Lets the component start before it is destroyed, which is why the log opens with Start.
    step();

    // Only the wrapper goes: the button stays and can be pressed from the script's clean-up.
    engine->world().destroy(gui);
    step();
    // The click after OnDestroy comes from the script pressing the button inside that message, so
    // the message has to go out before the bindings are cleared. Clearing first would lose the
    // click.
    EXPECT_EQ(calls(), "Start|OnDisable|OnDestroy|click");
    EXPECT_FALSE(click.isAlive());
    EXPECT_FALSE(own.isAlive());
    clickOk();
    EXPECT_EQ(calls(), "Start|OnDisable|OnDestroy|click");
}

TEST_F(UGUIBehaviourTest, AHandlerMayRebindOrDestroyItsPanelWhileItRuns) {
    lua::Stack<UGUIBehaviour*>::push(L, gui);
    lua_setglobal(L, "gui");
    lua::LuaFunctionRef first = function(R"(function(p)
        record('first')
        gui:ButtonSetClick("Buttons/Ok", function() record('second') end)
        SceneObject.Destroy(p)
        record('after')
    end)");
    // While this function runs it replaces its own binding and destroys the panel that holds it.
    // It must still reach its last line, so its release has to wait until the call has returned.
    gui->ButtonSetClick("Buttons/Ok", first);
    clickOk();
    EXPECT_EQ(calls(), "first|after");
    EXPECT_FALSE(first.isAlive()) << "released once its own call returned";
    ASSERT_EQ(gui->m_luaHandles.count("Buttons/Ok"), 1u);
    // Taken now because the map goes with the component; it is needed afterwards to see that the
    // new function was released too.
    lua::LuaFunctionRef second = gui->m_luaHandles.at("Buttons/Ok")->handle();
    EXPECT_TRUE(second.isAlive());
    Ref<Button> kept(button);
    // The destruction asked for in the handler is carried out in this step, which is why the
    // component could still be inspected above.
    step();
    EXPECT_FALSE(kept.get()) << "the button went with its panel";
    EXPECT_FALSE(second.isAlive());
}

}  // namespace
}  // namespace fern::host::test
