#include <string>

#include "WrapperTestSupport.h"
#include "host/ui/UIBaseItem.h"

namespace fern::host::test {
namespace {

class WrapperBindingTest : public WrapperTest {
protected:
    void TearDown() override {
        Game::UIBaseItem::m_pause = false;
        WrapperTest::TearDown();
    }
};

TEST_F(WrapperBindingTest, AScriptBindsAClickOnItsPanelAndClicksIt) {
    run(R"(
        panel = SceneObject.new("Shop", true)
        local ok = SceneObject.new("Ok", true)
        ok.transform:SetParent(panel.transform, false)
        button = ok:AddComponent("Button")
        gui = panel:AddComponent("Game.UGUIBehaviour")
        clicks = 0
        gui:ButtonSetClick("Ok", function(p) clicks = clicks + 1 record("click", p.name) end)
        button:Press()
        gui:ButtonSetOneClick("Ok", function(p) record("once", p.name) end)
        button:Press()
        button:Press()
        gui:ButtonRemoveClick("Ok")
        removed = button.onClick.listenerCount
        gui:ButtonSetClick("Ok", function() record("slow") end, false)
        button:Press()
        button:Press()
    )");
    EXPECT_EQ(calls(), "click,Shop|once,Shop|slow");
    EXPECT_EQ(eval<int>("removed"), 0);
    EXPECT_TRUE(eval<bool>("gui.T == panel.transform and gui.RT == panel.transform"));
}

TEST_F(WrapperBindingTest, ScriptsDriveElementsThroughTheirWrappers) {
    run(R"(
        card = SceneObject.new("Card", true)
        image = card:AddComponent("Image")
        item = card:AddComponent("Game.UIImage")
        item:setScale(2, 3)
        item:setSize(40, 50)
        item:setPosition(5, 6)
        item:setAlpha(0.5)
        item:setVisible(false)
        plain = SceneObject.new("Plain"):AddComponent("Game.UIBaseItem")
        plain:setScale(2, 3)
        Game.UIBaseItem.m_pause = true
    )");
    EXPECT_TRUE(eval<bool>("item.RT.localScale == Vector3.new(2, 3, 0)"));
    EXPECT_TRUE(eval<bool>("plain.T.localScale == Vector3.new(2, 3, 1) and plain.RT == nil"));
    EXPECT_TRUE(eval<bool>("item.RT.sizeDelta == Vector2.new(40, 50)"));
    EXPECT_TRUE(eval<bool>("item.RT.anchoredPosition == Vector2.new(5, 6)"));
    EXPECT_FLOAT_EQ(eval<float>("item:getAlpha()"), 0.5f);
    EXPECT_FALSE(eval<bool>("item:isVisible()"));
    EXPECT_EQ(eval<int>("item:uiType()"), eval<int>("Game.UIType.baseItem"));
    EXPECT_EQ(eval<int>("Game.UIType.complexLabel"), 4);
    EXPECT_TRUE(Game::UIBaseItem::m_pause);
    EXPECT_TRUE(eval<bool>("Game.UIBaseItem.m_pause"));
}

TEST_F(WrapperBindingTest, ScriptsUseTheChoiceAndDragWrappers) {
    run(R"(
        local obj = SceneObject.new("Level", true)
        dropdown = obj:AddComponent("Dropdown")
        choice = obj:AddComponent("Game.UIDropDownBehaviour")
        choice:AddOptionStart()
        choice:AddOption("one")
        choice:AddOption("two")
        choice:AddOptionFinish()
        choice:OnValueChanaged(function(i) record("index", i) end)
        choice:SetIndex(1)
        index = choice:GetIndex()
        noWidget = SceneObject.new("Bare"):AddComponent("Game.UIDropDownBehaviour"):GetIndex()

        local sw = SceneObject.new("Switch", true)
        sw:AddComponent("Toggle")
        toggle = sw:AddComponent("Game.UIToggleBehaviour")
        toggle:OnValueChanaged(function(on) record("on", on) end)
        toggle.IsOn = true
        isOn = toggle.IsOn

        drag = SceneObject.new("Map", true):AddComponent("Game.DragEventListener")
        drag:SetOnDragCallback(function(p) record("drag", p.x) end)
        drag:ClearAll()
    )");
    EXPECT_EQ(calls(), "index,1|on,true");
    EXPECT_EQ(eval<int>("index"), 1);
    EXPECT_EQ(eval<int>("noWidget"), -1);
    EXPECT_TRUE(eval<bool>("isOn"));
    EXPECT_TRUE(eval<bool>("drag.sceneObject.name == 'Map'"));
}

TEST_F(WrapperBindingTest, TheWrappersAreComponentsByTheirScriptNames) {
    for (const char* name : {"Game.UGUIBehaviour", "Game.UIDropDownBehaviour", "Game.UIToggleBehaviour",
                             "Game.UIBaseItem", "Game.UIImage", "Game.UIColorItem", "UICustemImage",
                             "ButtonEffectFunction", "Game.DragEventListener"}) {
        run(std::string("o = SceneObject.new('o', true) c = o:AddComponent('") + name + "')");
        EXPECT_TRUE(eval<bool>(std::string("c ~= nil and o:GetComponent('") + name + "') == c")) << name;
    }
}

}  // namespace
}  // namespace fern::host::test
