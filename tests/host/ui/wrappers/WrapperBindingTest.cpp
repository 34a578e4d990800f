/*
 * Drives the wrappers from script to check what scripts see of them: component names, methods,
 * properties, overloads and callbacks. The tests run chunks that build objects and leave results
 * in script globals, send taps and drags from C++ where input is needed, and then read the globals
 * with eval or compare the log. Globals last from one run to the next within a test, so later
 * chunks use names set by earlier ones, while locals end with their chunk.
 */
#include <string>

#include "WrapperTestSupport.h"
#include "host/ui/UIBaseItem.h"

namespace fern::host::test {
namespace {

class WrapperBindingTest : public WrapperTest {
protected:
    void TearDown() override {
        // A test below sets this static flag from script and leaves it set, so it is cleared here
        // before the next test creates items.
        Game::UIBaseItem::m_pause = false;
        WrapperTest::TearDown();
    }
};

TEST_F(WrapperBindingTest, AScriptBindsClicksOnItsPanelThatTapsReach) {
    // Scripts get the canvas as a global because the panels they build must hang below it for taps
    // to reach them.
    lua::Stack<SceneObject*>::push(L, canvasObject());
    lua_setglobal(L, "canvas");
    run(R"(
        panel = SceneObject.new("Shop")
        panel:AddComponent("RectTransform")
        panel.transform:SetParent(canvas.transform, false)
        local ok = SceneObject.new("Ok")
        ok:AddComponent("RectTransform").sizeDelta = Vector2.new(100, 100)
        ok.transform:SetParent(panel.transform, false)
        ok:AddComponent("Image")
        button = ok:AddComponent("Button")
        gui = panel:AddComponent("Game.UGUIBehaviour")
        gui:ButtonSetClick("Ok", function(p) record("click", p.name) end)
    )");
    tap(kScreenCentre);
    // This replaces the first binding. Of the two taps that follow, the first runs the function
    // and the second finds it used up, so "once" is logged a single time.
    run(R"(gui:ButtonSetOneClick("Ok", function(p) record("once", p.name) end))");
    tap(kScreenCentre);
    tap(kScreenCentre);
    run(R"(
        gui:ButtonSetClick("Ok", function() record("removed") end)
        gui:ButtonRemoveClick("Ok")
        removed = button.onClick.listenerCount
    )");
    // The binding was made and removed in the same chunk, so this tap adds nothing and "removed"
    // never appears in the log.
    tap(kScreenCentre);
    run(R"(gui:ButtonSetClick("Ok", function() record("slow") end, false))");
    // Taps half a second apart: the middle one comes too soon after the first.
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            step(0.25);
            step(0.25);
        }
        tap(kScreenCentre);
    }
    // Seven taps leave four entries: one for the plain binding, one for the one-click binding,
    // none after the removal, and two of the three slow taps, those at 0 and 1 second.
    EXPECT_EQ(calls(), "click,Shop|once,Shop|slow|slow");
    EXPECT_EQ(eval<int>("removed"), 0);
    // T and RT are the same transform here, because the panel was given a RectTransform.
    EXPECT_TRUE(eval<bool>("gui.T == panel.transform and gui.RT == panel.transform and gui.RT ~= nil"));
}

TEST_F(WrapperBindingTest, ScriptsDriveElementsThroughTheirWrappers) {
    run(R"(
        card = SceneObject.new("Card")
        card:AddComponent("RectTransform")
        image = card:AddComponent("Image")
        item = card:AddComponent("Game.UIImage")
        item:setScale(2, 3)
        item:setSize(40, 50)
        item:setPosition(5, 6)
        item:setAlpha(0.5)
        plain = SceneObject.new("Plain"):AddComponent("Game.UIBaseItem")
        plain:setScale(2, 3)
        Game.UIBaseItem.m_pause = true
    )");
    // The call with two arguments gives z = 0 on a UI element and z = 1 on the plain object
    // checked next.
    EXPECT_TRUE(eval<bool>("item.RT.localScale == Vector3.new(2, 3, 0)"));
    EXPECT_TRUE(eval<bool>("plain.T.localScale == Vector3.new(2, 3, 1) and plain.RT == nil"));
    EXPECT_TRUE(eval<bool>("item.RT.sizeDelta == Vector2.new(40, 50)"));
    EXPECT_TRUE(eval<bool>("item.RT.anchoredPosition == Vector2.new(5, 6)"));
    EXPECT_FLOAT_EQ(eval<float>("image:GetCanvasRendererColor().a"), 0.5f);
    // The tint was set to 0.5 above and the colour's alpha is now 0.25. Reading back 0.25 shows
    // that getAlpha uses the colour and not the tint.
    run("image.color = Color.new(1, 1, 1, 0.25)");
    EXPECT_FLOAT_EQ(eval<float>("item:getAlpha()"), 0.25f);
    EXPECT_TRUE(eval<bool>("item:isVisible()"));
    run("item:setVisible(false)");
    EXPECT_FALSE(eval<bool>("item:isVisible() or card.activeSelf"));
    EXPECT_EQ(eval<int>("item:uiType()"), eval<int>("Game.UIType.baseItem"));
    EXPECT_EQ(eval<int>("Game.UIType.complexLabel"), 4);
    // The script's assignment has to arrive in the C++ static itself; a copy kept on the script
    // side would satisfy only the check after this one.
    EXPECT_TRUE(Game::UIBaseItem::m_pause);
    EXPECT_TRUE(eval<bool>("Game.UIBaseItem.m_pause"));
}

TEST_F(WrapperBindingTest, ScriptsUseTheChoiceAndDragWrappers) {
    lua::Stack<SceneObject*>::push(L, canvasObject());
    lua_setglobal(L, "canvas");
    // The Dropdown is added after its wrapper, so the wrapper cannot rely on finding it at the
    // moment it is attached. The object without a Dropdown shows the other case, where GetIndex()
    // returns -1.
    run(R"(
        local obj = SceneObject.new("Level")
        choice = obj:AddComponent("Game.UIDropDownBehaviour")
        dropdown = obj:AddComponent("Dropdown")
        choice:AddOptionStart()
        choice:AddOption("one")
        choice:AddOption("two")
        choice:AddOptionFinish()
        choice:OnValueChanaged(function(i) record("index", i) end)
        choice:SetIndex(1)
        index = choice:GetIndex()
        noWidget = SceneObject.new("Bare"):AddComponent("Game.UIDropDownBehaviour"):GetIndex()

        local sw = SceneObject.new("Switch")
        sw:AddComponent("Toggle")
        toggle = sw:AddComponent("Game.UIToggleBehaviour")
        toggle:OnValueChanaged(function(on) record("on", on) end)
        toggle.IsOn = true
        isOn = toggle.IsOn

        local map = SceneObject.new("Map")
        map:AddComponent("RectTransform").sizeDelta = Vector2.new(400, 400)
        map.transform:SetParent(canvas.transform, false)
        map:AddComponent("Image")
        drag = map:AddComponent("Game.DragEventListener")
        drag:SetPointerDownCallback(function(p) record("down", p.x, p.y) end)
        drag:SetBeginDragCallback(function(p) record("begin", p.x, p.y) end)
        drag:SetOnDragCallback(function(p) record("drag", p.x, p.y) end)
        drag:SetEndDragCallback(function(p) record("end", p.x, p.y) end)
        drag:SetPointerUpCallback(function(p) record("up", p.x, p.y) end)
    )");
    drag({500, 250}, {560, 250});
    // After this the same drag is repeated, and it must add nothing to the log.
    run("drag:ClearAll()");
    drag({500, 250}, {560, 250});
    // The begin entry carries 560, not the 500 where the press happened, because the drag starts
    // only once the pointer has moved. The up entry comes before the end entry, so a script must
    // not clean up on release what its end callback still needs.
    EXPECT_EQ(calls(), "index,1|on,true|down,500,250|begin,560,250|drag,560,250|up,560,250|end,560,250");
    EXPECT_EQ(eval<int>("index"), 1);
    EXPECT_EQ(eval<int>("noWidget"), -1);
    EXPECT_TRUE(eval<bool>("isOn"));
    EXPECT_TRUE(eval<bool>("drag.sceneObject.name == 'Map'"));
}

TEST_F(WrapperBindingTest, TheWrappersAreComponentsByTheirScriptNames) {
    for (const char* name : {"Game.UGUIBehaviour", "Game.UIDropDownBehaviour", "Game.UIToggleBehaviour",
                             "Game.UIBaseItem", "Game.UIImage", "Game.UIColorItem", "UICustemImage",
                             "ButtonEffectFunction", "Game.DragEventListener"}) {
        // o and c are overwritten on each pass. Looking the component up by the same name must
        // return the very one that was added, which ties both calls to a single registered type.
        run(std::string("o = SceneObject.new('o') c = o:AddComponent('") + name + "')");
        EXPECT_TRUE(eval<bool>(std::string("c ~= nil and o:GetComponent('") + name + "') == c")) << name;
    }
}

}  // namespace
}  // namespace fern::host::test
