/*
 * Checks the sorting orders that panels get. Each layer starts from its own base and counts the
 * steps it has handed out in m_panelIndex, so a panel's order is base + 50 * index, and the index
 * then goes up by one. Showing a panel and moving it to the top both use a step, and the count
 * returns to 0 only when the layer has no panels left. Renderers inside a panel are placed
 * relative to its order.
 */
#include <gtest/gtest.h>

#include "PanelTestSupport.h"
#include "engine/render/Renderer.h"
#include "host/ui/LayerRoot.h"

namespace fern::host::test {
namespace {

using Game::PanelManager;

class PanelOrderTest : public PanelTest {
protected:
    // The panel must have a child named Effect with a renderer on it, since nothing here is
    // checked for null. Panels from uiPanel() have one.
    Renderer* effectOf(SceneObject* panel) {
        return panel->transform()->find("Effect")->sceneObject()->getComponent<Renderer>();
    }
};

TEST_F(PanelOrderTest, EachShowTakesTheNextStepAndMovingToTheTopTakesAnother) {
    PanelManager* m = manager();
    SceneObject* a = m->ShowPanel_PFB(uiPanel(), PanelConfig::layer_Panel2, "A");
    SceneObject* b = m->ShowPanel_PFB(uiPanel(), PanelConfig::layer_Panel2, "B");
    EXPECT_EQ(canvasOf(a)->sortingOrder(), 3000);
    EXPECT_EQ(canvasOf(b)->sortingOrder(), 3050);
    EXPECT_TRUE(m->IsShowOnTop("B"));
    EXPECT_FALSE(m->IsShowOnTop("A"));

    // A gets the next order, 3000 + 2 * 50 = 3100. B keeps its own, and the 3000 that A leaves is
    // not handed out again.
    m->MoveToLayerTop("A");
    EXPECT_EQ(canvasOf(a)->sortingOrder(), 3100);
    EXPECT_EQ(canvasOf(b)->sortingOrder(), 3050);
    EXPECT_TRUE(m->IsShowOnTop("A"));
    EXPECT_FALSE(m->IsShowOnTop("B"));
    // Two shows and one move make three steps.
    EXPECT_EQ(m->layer(2)->m_panelIndex, 3);

    // Other layers count on their own.
    SceneObject* c = m->ShowPanel_PFB(uiPanel(), PanelConfig::layer_tip, "C");
    EXPECT_EQ(canvasOf(c)->sortingOrder(), 7000);
}

TEST_F(PanelOrderTest, RenderersKeepTheirOffsetFromThePanel) {
    PanelManager* m = manager();
    Template* pfb = makeTemplate(R"({"format": 1, "objects": [{"name": "Panel", "components": [{"type": "RectTransform"}],
        "children": [
            {"name": "Effect", "components": [{"type": "SpriteRenderer", "sortingOrder": 5}]},
            {"name": "Hidden", "active": false, "components": [{"type": "MeshRenderer", "sortingOrder": -2}]}]}]})");
    m->ShowPanel_PFB(uiPanel(), PanelConfig::layer_Panel1, "Below");
    SceneObject* panel = m->ShowPanel_PFB(pfb, PanelConfig::layer_Panel1, "Panel");
    Renderer* effect = effectOf(panel);
    Renderer* hidden = panel->transform()->find("Hidden")->sceneObject()->getComponent<Renderer>();
    EXPECT_EQ(canvasOf(panel)->sortingOrder(), 2050);
    // Below took 2000, so Panel is at 2050 and its renderers at 2050 + 5 and 2050 - 2.
    EXPECT_EQ(effect->sortingOrder(), 2055);
    EXPECT_EQ(hidden->sortingOrder(), 2048) << "inactive renderers follow too";

    // Below moves first and uses 2100, so Panel then goes to 2150.
    m->MoveToLayerTop("Below");
    m->MoveToLayerTop("Panel");
    EXPECT_EQ(canvasOf(panel)->sortingOrder(), 2150);
    // The offset is still the template's 5. Adding the new order to the renderer's current value
    // instead would let it grow with every move.
    EXPECT_EQ(effect->sortingOrder(), 2155);
    EXPECT_EQ(hidden->sortingOrder(), 2148);
}

TEST_F(PanelOrderTest, TheStepCountStartsAgainOnlyWhenTheLayerEmpties) {
    PanelManager* m = manager();
    m->ShowPanel_PFB(uiPanel(), PanelConfig::layer_Panel4, "A");
    m->ShowPanel_PFB(uiPanel(), PanelConfig::layer_Panel4, "B");
    m->RemovePanel("A");
    SceneObject* c = m->ShowPanel_PFB(uiPanel(), PanelConfig::layer_Panel4, "C");
    // The count stays at 2 after A is removed, so C gets 5000 + 2 * 50.
    EXPECT_EQ(canvasOf(c)->sortingOrder(), 5100) << "B is still there: no reset";

    m->RemovePanel("B");
    m->RemovePanel("C");
    EXPECT_EQ(m->layer(4)->m_panelIndex, 0);
    SceneObject* d = m->ShowPanel_PFB(uiPanel(), PanelConfig::layer_Panel4, "D");
    EXPECT_EQ(canvasOf(d)->sortingOrder(), 5000);

    m->ShowPanel_PFB(uiPanel(), PanelConfig::layer_Panel4, "E");
    // Clearing the whole layer resets the count just as removing its last panel does, so F starts
    // at 5000 again.
    m->RemoveAllPanel(PanelConfig::layer_Panel4);
    SceneObject* f = m->ShowPanel_PFB(uiPanel(), PanelConfig::layer_Panel4, "F");
    EXPECT_EQ(canvasOf(f)->sortingOrder(), 5000);
}

TEST_F(PanelOrderTest, ReplacingAPanelByNameDoesNotEmptyTheLayer) {
    PanelManager* m = manager();
    m->ShowPanel_PFB(uiPanel(), PanelConfig::layer_Panel1, "Shop");
    SceneObject* again = m->ShowPanel_PFB(uiPanel(), PanelConfig::layer_Panel1, "Shop");
    // The old Shop was the only panel, yet the count goes on: 2000 + 50. Had the layer counted as
    // empty during the replacement, this would be 2000 again.
    EXPECT_EQ(canvasOf(again)->sortingOrder(), 2050);
}

TEST_F(PanelOrderTest, TwentyStepsWithoutEmptyingReachTheNextLayersBase) {
    PanelManager* m = manager();
    SceneObject* a = m->ShowPanel_PFB(uiPanel(), PanelConfig::layer_Panel1, "A");
    m->ShowPanel_PFB(uiPanel(), PanelConfig::layer_Panel1, "B");
    // Two shows and eighteen moves make twenty steps. B is on top at first, so starting with A
    // means each move raises the panel that is not on top.
    for (int i = 0; i < 18; ++i)
        m->MoveToLayerTop(i % 2 == 0 ? "A" : "B");
    // Twenty orders handed out: 2000 .. 2950. The next one is layer 2's base.
    EXPECT_EQ(m->layer(1)->m_panelIndex, 20);
    m->MoveToLayerTop("A");
    // 2000 + 20 * 50 = 3000: the count is not capped or wrapped at the end of the layer's range.
    EXPECT_EQ(canvasOf(a)->sortingOrder(), 3000);
    EXPECT_EQ(m->layer(2)->m_sortOrder, 3000);
}

}  // namespace
}  // namespace fern::host::test
