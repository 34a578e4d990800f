/*
 * Checks the script-facing wrappers around the drop-down and the toggle, which pass widget changes
 * to a bound Lua function. The Lua functions record their arguments, and the tests compare the
 * joined record, so both values and order count. A wrapper holds one function per event and
 * releases it when it is replaced, when no widget is there to serve it, and when the wrapper is
 * destroyed. The tests keep their own reference to a function to see that release through isAlive.
 */
#include <string>

#include "WrapperTestSupport.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Toggle.h"
#include "host/ui/UIDropDownBehaviour.h"
#include "host/ui/UIToggleBehaviour.h"

namespace fern::host::test {
namespace {

using Game::UIDropDownBehaviour;
using Game::UIToggleBehaviour;

using ChoiceWrappersTest = WrapperTest;

TEST_F(ChoiceWrappersTest, DropDownPassesTheChosenIndexAndThePressEvent) {
    // The wrapper comes before the drop-down: the engine hands a press to the first component that takes it.
    SceneObject* object = uiObject("Difficulty", canvasObject());
    object->addComponent<Image>();
    auto* wrapper = object->addComponent<UIDropDownBehaviour>();
    auto* dropdown = object->addComponent<Dropdown>();
    wrapper->AddOptionStart();
    wrapper->AddOption("easy");
    wrapper->AddOption("normal");
    wrapper->AddOptionFinish();
    // A second batch is added behind the first instead of replacing it, so "hard" lands at index
    // 2.
    wrapper->AddOptionStart();
    wrapper->AddOption("hard");
    wrapper->AddOptionFinish();
    ASSERT_EQ(dropdown->options().size(), 3u);
    EXPECT_EQ(dropdown->options()[2].text, "hard");

    int engineChanges = 0;
    // Added before the binding on purpose: once a Lua function is bound, this listener no longer
    // hears changes, and the count stays 0.
    dropdown->onValueChanged().addListener([&](int) { ++engineChanges; });
    lua::LuaFunctionRef first = function("function(i) record('first', i) end");
    wrapper->OnValueChanaged(first);
    // Binding again releases the first function, so the change below is recorded once, under
    // "value".
    wrapper->OnValueChanaged(function("function(i) record('value', i) end"));
    wrapper->SetIndex(2);
    EXPECT_EQ(wrapper->GetIndex(), 2);
    EXPECT_FALSE(first.isAlive());
    EXPECT_EQ(engineChanges, 0);

    wrapper->SetPointerDown(
        function("function(e) record('down', e.position.x, e.position.y, e.pointerId) end"));
    events->pointerDown(7, {530, 240});
    events->pointerUp(7, {530, 240});
    events->process();
    EXPECT_EQ(calls(), "value,2|down,530,240,7");
    EXPECT_TRUE(log.contains(LogLevel::Info, "Difficulty Was Clicked."));

    wrapper->CleanOptions();
    EXPECT_TRUE(dropdown->options().empty());
    // With no options left the index reads -1, the same value as without a drop-down.
    EXPECT_EQ(wrapper->GetIndex(), -1);
}

// Without a drop-down, functions are released at once rather than stored, and the other calls do
// nothing. The missing widget isn't remembered as missing: after one is added, the same wrapper
// finds it and binds normally.
TEST_F(ChoiceWrappersTest, DropDownWithoutItsWidgetReleasesFunctionsAndFindsALaterOne) {
    SceneObject* object = uiObject("Bare");
    auto* wrapper = object->addComponent<UIDropDownBehaviour>();
    lua::LuaFunctionRef changed = function("function(i) record('value', i) end");
    lua::LuaFunctionRef down = function("function() record('down') end");
    wrapper->OnValueChanaged(changed);
    wrapper->SetPointerDown(down);
    EXPECT_FALSE(changed.isAlive());
    EXPECT_FALSE(down.isAlive());
    EXPECT_EQ(wrapper->GetIndex(), -1);
    wrapper->SetIndex(1);
    wrapper->CleanOptions();

    auto* dropdown = object->addComponent<Dropdown>();
    dropdown->addOptions({"a", "b"});
    wrapper->OnValueChanaged(function("function(i) record('value', i) end"));
    wrapper->SetIndex(1);
    EXPECT_EQ(calls(), "value,1");
}

TEST_F(ChoiceWrappersTest, DropDownUnbindsBothFunctionsBeforeItsOnDestroyMessage) {
    SceneObject* object = uiObject("Choice");
    object->addComponent<Dropdown>()->addOptions({"a", "b"});
    auto* wrapper = object->addComponent<UIDropDownBehaviour>();
    lua::LuaFunctionRef changed = function("function(i) record('value', i) end");
    lua::LuaFunctionRef down = function("function() record('down') end");
    wrapper->OnValueChanaged(changed);
    wrapper->SetPointerDown(down);
    // The handler needs the wrapper as a Lua global, because it changes the index from inside the
    // destroy messages.
    lua::Stack<UIDropDownBehaviour*>::push(L, wrapper);
    lua_setglobal(L, "choice");
    wrapper->RegistHandle(function(R"(function(msg)
        record(msg)
        choice:SetIndex(msg == "OnDisable" and 1 or 0)
    end)"));

    // The engine disables a component it destroys: the binding still works then, and is gone by the end.
    engine->world().destroy(wrapper);
    step();
    // Selecting index 1 during OnDisable still reaches the function. Going back to 0 during
    // OnDestroy records nothing, which shows that the unbinding came first.
    EXPECT_EQ(calls(), "OnDisable|value,1|OnDestroy");
    EXPECT_FALSE(changed.isAlive());
    EXPECT_FALSE(down.isAlive());
}

TEST_F(ChoiceWrappersTest, TogglePassesItsNewStateAndReadsWithoutAToggleAsOff) {
    SceneObject* object = uiObject("Sound");
    auto* toggle = object->addComponent<Toggle>();
    auto* wrapper = object->addComponent<UIToggleBehaviour>();
    int engineChanges = 0;
    toggle->onValueChanged().addListener([&](bool) { ++engineChanges; });
    wrapper->OnValueChanaged(function("function(on) record('on', on) end"));
    wrapper->setIsOn(true);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(wrapper->IsOn());
    // Changing the toggle directly reaches the function just as a change through the wrapper does.
    toggle->setIsOn(false);
    EXPECT_EQ(calls(), "on,true|on,false");
    EXPECT_EQ(engineChanges, 0);

    // Taken before the unbinding, since the wrapper gives up its function there and the test still
    // needs something to ask.
    lua::LuaFunctionRef bound = wrapper->m_handle_.handle();
    wrapper->OnValueChanaged({});
    EXPECT_FALSE(bound.isAlive()) << "a null function unbinds";
    toggle->setIsOn(true);
    EXPECT_EQ(calls(), "on,true|on,false");

    auto* bare = uiObject("Bare")->addComponent<UIToggleBehaviour>();
    lua::LuaFunctionRef lost = function("function() end");
    bare->OnValueChanaged(lost);
    // Without a toggle the new state is stored nowhere, so the wrapper goes on reading as off.
    bare->setIsOn(true);
    EXPECT_FALSE(lost.isAlive());
    EXPECT_FALSE(bare->IsOn());
}

TEST_F(ChoiceWrappersTest, ToggleUnbindsBeforeItsOnDestroyMessageAndItsListenerOutlivesItHarmlessly) {
    SceneObject* object = uiObject("Music");
    auto* toggle = object->addComponent<Toggle>();
    auto* wrapper = object->addComponent<UIToggleBehaviour>();
    lua::LuaFunctionRef changed = function("function(on) record('on', on) end");
    wrapper->OnValueChanaged(changed);
    // The script gets the toggle rather than the wrapper, so its changes go through the widget's
    // own event and would reach any function still bound.
    lua::Stack<Toggle*>::push(L, toggle);
    lua_setglobal(L, "music");
    wrapper->RegistHandle(function(R"(function(msg)
        record(msg)
        music.isOn = msg == "OnDisable"
    end)"));

    engine->world().destroy(wrapper);
    step();
    // The handler left the toggle off in OnDestroy, so this is a real change. It still records
    // nothing, although the wrapper behind the listener is gone.
    toggle->setIsOn(true);
    EXPECT_EQ(calls(), "OnDisable|on,true|OnDestroy");
    EXPECT_FALSE(changed.isAlive());
}

}  // namespace
}  // namespace fern::host::test
