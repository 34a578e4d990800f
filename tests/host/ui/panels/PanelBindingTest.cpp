/*
 * Drives the panel manager and its helper classes from Lua, to prove that the script bindings
 * reach the same objects and values as C++. Each test runs a script that stores its results in Lua
 * globals, then reads them back with eval and compares them. Variables declared local in a script
 * cannot be read that way. The panel manager is static state shared by all tests here, so the
 * fixture ends it after each one.
 */
#include <gtest/gtest.h>

#include "PanelTestSupport.h"
#include "host/HostBindings.h"
#include "host/ui/PanelManager.h"
#include "support/RenderedLua.h"

namespace fern::host::test {
namespace {

// Builds on the rendered Lua fixture and not on PanelTest, so nothing here resets the static
// RapidBlurEffect values between tests.
class PanelBindingTest : public lua::test::RenderedLuaTest {
protected:
    void SetUp() override {
        // Both templates are written before the base fixture starts, so they are in the
        // application folder before a script asks for them.
        dir.write("Data/Resources/PanelManager.template.json", demoPanelManagerTemplate());
        // Shop has no Canvas, so showing it makes a wrapping root. The sorting order 3 on Effect
        // lets the test see the offset added to the panel's order.
        dir.write("Data/Resources/ui/Shop.template.json", R"({"format": 1, "objects": [{"name": "Shop",
            "components": [{"type": "RectTransform"}],
            "children": [{"name": "Effect", "components": [{"type": "SpriteRenderer", "sortingOrder": 3}]}]}]})");
        RenderedLuaTest::SetUp();
        // The bindings go into the Lua state L, so they can only be registered once the base SetUp
        // has run.
        registerHostBindings(L);
    }
    void TearDown() override {
        // The manager goes first, while the engine that holds its scene object still exists. The
        // call also has to cope with no manager, since one test has already ended it by then.
        Game::PanelManager::UnInstance();
        RenderedLuaTest::TearDown();
    }
};

TEST_F(PanelBindingTest, ScriptsShowAndRemoveAPanel) {
    run(R"(
        local pm = Game.PanelManager.Instance
        valid = Game.PanelManager.IsValied
        sameCamera = Game.PanelManager.UICamera == pm:GetComponentInChildren("Camera")
        local shop = pm:ShowPanel_PFB(Resources.Load("ui/Shop"), PanelConfig.E_PanelLayer.layer_Panel1, "Shop")
        shownName = shop.name
        hasBehaviour = shop:GetComponent("PanelBehaviour") ~= nil
        shown = pm:IsPanelShow("Shop")
        onTop = pm:IsShowOnTop("Shop")
        local root = pm:GetPanel("Shop")
        rootName = root.sceneObject.name
        order = root.sceneObject:GetComponent("Canvas").sortingOrder
        effectOrder = shop.transform:Find("Effect").sceneObject:GetComponent("SpriteRenderer").sortingOrder
        top = pm:MaxSortingOrder()
        pm:RemovePanel("Shop")
        gone = not pm:IsPanelShow("Shop")
        nothing = pm:ShowPanel_PFB(nil, 1, "None") == nil
        layerCount = PanelConfig.E_PanelLayer.layer_count
        pm:SetLayerVisible(PanelConfig.E_PanelLayer.layer_tip, false)
        tipVisible = pm:IsLayerVisible(PanelConfig.E_PanelLayer.layer_tip)
    )");
    EXPECT_TRUE(eval<bool>("valid"));
    EXPECT_TRUE(eval<bool>("sameCamera"));
    EXPECT_EQ(eval<std::string>("shownName"), "Shop");
    EXPECT_TRUE(eval<bool>("hasBehaviour"));
    EXPECT_TRUE(eval<bool>("shown"));
    EXPECT_TRUE(eval<bool>("onTop"));
    EXPECT_EQ(eval<std::string>("rootName"), "Shop_RT");
    // Layer 1 hands out orders from 1000 * (1 + 1) = 2000, and this is its first panel.
    EXPECT_EQ(eval<int>("order"), 2000);
    // The template's own order is kept as an offset: 2000 + 3.
    EXPECT_EQ(eval<int>("effectOrder"), 2003);
    EXPECT_EQ(eval<int>("top"), 10000);
    EXPECT_TRUE(eval<bool>("gone"));
    EXPECT_TRUE(eval<bool>("nothing"));
    EXPECT_EQ(eval<int>("layerCount"), 8);
    EXPECT_FALSE(eval<bool>("tipVisible"));

    // Removal only moves the panel to the bin. It takes a step for the object to be destroyed, so
    // the lookup by name has to come after it.
    engine->step(0.1);
    EXPECT_EQ(SceneObject::find("Shop"), nullptr) << "the removed panel is gone after the frame";
    run("Game.PanelManager.UnInstance() stillValid = Game.PanelManager.IsValied");
    EXPECT_FALSE(eval<bool>("stillValid"));
}

TEST_F(PanelBindingTest, PanelsHearPauseAndResume) {
    run(R"(
        local pm = Game.PanelManager.Instance
        local shop = pm:ShowPanel_PFB(Resources.Load("ui/Shop"), 2, "Shop")
        local ext = shop:AddComponent("PanelBehaviourExt")
        heard = {}
        ext:OnRegistPauseNode(function(p) heard[#heard + 1] = tostring(p) end)
    )");
    // The callback gets the pause state itself, so pausing and resuming arrive through one
    // function as true and then false.
    engine->sendApplicationPause(true);
    engine->sendApplicationPause(false);
    EXPECT_EQ(eval<std::string>("table.concat(heard, ',')"), "true,false");
    // The first script's locals are out of reach here, so the component is found again through the
    // scene. The list heard is a global and carries on.
    run(R"(
        local ext = SceneObject.Find("Shop"):GetComponent("PanelBehaviourExt")
        ext:OnRegistPauseNode(function(p) heard[#heard + 1] = "new " .. tostring(p) end)
    )");
    engine->sendApplicationPause(true);
    // Registering replaces the earlier callback. Were both kept, the third pause would add a plain
    // "true" beside "new true".
    EXPECT_EQ(eval<std::string>("table.concat(heard, ',')"), "true,false,new true");
}

TEST_F(PanelBindingTest, SortingSizeAndMessageHelpersAreScriptVisible) {
    run(R"(
        local parent = SceneObject.new("Parent")
        parent:AddComponent("Canvas").sortingOrder = 700
        local child = SceneObject.new("Child")
        child.transform:SetParent(parent.transform)
        base = SPRenderOrder.GetCanvasBaseOrder(child)
        local r = child:AddComponent("SpriteRenderer")
        r.sortingOrder = 4
        SPRenderOrder.ForceRenderOrder(child, 50)
        forced = r.sortingOrder
        SPRenderOrder.RecoverRenderOrder(child, 50)
        recovered = r.sortingOrder
        TopMsgPanel.ShowMessage("nobody listens")
        heightType = Game.keepType.HEIGHT
        rightBottom = Game.posKeep.RIGHT_BOTTOM
        local ks = SceneObject.new("Kept"):AddComponent("Game.keepSize")
        processed = ks.Processed
        RapidBlurEffect.ChangeValue3 = 5
        iterations = RapidBlurEffect.ChangeValue3
    )");
    // The child has no canvas, so the base order comes from its parent's canvas.
    EXPECT_EQ(eval<int>("base"), 700);
    // Forcing adds the base to the renderer's own order, 4 + 50, and recovering with the same base
    // takes it off again: 54 - 50 = 4.
    EXPECT_EQ(eval<int>("forced"), 54);
    EXPECT_EQ(eval<int>("recovered"), 4);
    EXPECT_EQ(eval<int>("heightType"), 12);
    EXPECT_EQ(eval<int>("rightBottom"), 10);
    EXPECT_FALSE(eval<bool>("processed"));
    EXPECT_EQ(eval<int>("iterations"), 5);
    // The value is static and outlives this test, so the 3 that PanelTest also starts from is put
    // back by hand. The checks above do not leave the test when they fail, so this line is still
    // reached.
    RapidBlurEffect::ChangeValue3 = 3;
}

}  // namespace
}  // namespace fern::host::test
