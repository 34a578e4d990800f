/*
 * Checks the panel manager from C++: how its single instance comes and goes, how panels are shown,
 * wrapped, replaced and removed, and how layers are hidden or cleared. A shown panel is found by
 * name through the manager's index and also stands in the list of its layer, so many tests check
 * both. Removed panels wait in an inactive bin and are destroyed when the frame ends, which is why
 * tests call step() before expecting an object to be gone. Small probe components look at the
 * state in the middle of a frame, and a fake component takes the place of the post-processing
 * stack.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PanelTestSupport.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "host/ui/AutioCanvasScale.h"
#include "host/ui/LayerRoot.h"
#include "host/ui/PanelBehaviour.h"

namespace fern::host::test {
namespace {

using Game::PanelManager;

TEST_F(PanelTest, InstanceIsMadeFromTheBuiltInTemplate) {
    // These two checks must come before manager(), which creates the instance. Asking whether
    // there is one, or for its camera, does not create it.
    EXPECT_FALSE(PanelManager::IsValied());
    EXPECT_EQ(PanelManager::UICamera(), nullptr);
    PanelManager* m = manager();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(PanelManager::IsValied());
    EXPECT_EQ(PanelManager::Instance(), m);
    EXPECT_EQ(m->sceneObject()->name(), "PanelManager");
    EXPECT_TRUE(m->sceneObject()->isPersistent());
    EXPECT_EQ(SceneObject::find("PanelManager"), m->sceneObject());

    Camera* camera = PanelManager::UICamera();
    ASSERT_NE(camera, nullptr);
    // The clip range of -10 to 90 takes in the depths of all eight layers, which run from 80 down
    // to 10.
    EXPECT_FLOAT_EQ(camera->nearClipPlane(), -10.0f);
    EXPECT_FLOAT_EQ(camera->farClipPlane(), 90.0f);
    ASSERT_TRUE(m->m_topCamvas);
    EXPECT_EQ(m->m_topCamvas->sortingOrder(), 9000);
    EXPECT_EQ(m->MaxSortingOrder(), 10000);
    EXPECT_FALSE(m->m_cashRT->sceneObject()->activeSelf()) << "the removal bin hides what it holds";
    EXPECT_FALSE(m->pfb_layerRoot->activeSelf());

    // The eight layers: layer 0 deepest with orders from 1000, layer 7 nearest with orders from 8000.
    const char* names[] = {"layer_UIBase", "layer_Panel1", "layer_Panel2", "layer_Panel3",
                           "layer_Panel4", "layer_guide",  "layer_tip",    "layer_topmsg"};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(names[i]);
        LayerRoot* layer = m->layer(i);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->sceneObject()->name(), names[i]);
        EXPECT_TRUE(layer->sceneObject()->activeSelf());
        EXPECT_EQ(layer->transform()->parent(), m->m_UIRoot.get());
        // For example, layer 2 sits at (8 - 2) * 10 = 60. The same number is kept in
        // m_startPosition and serves as the plane distance of the layer's canvases.
        EXPECT_EQ(layer->transform()->localPosition(), Vector3(0, 0, (8 - i) * 10.0f));
        EXPECT_EQ(layer->transform()->localScale(), Vector3(1, 1, 1));
        // Bases are 1000 apart and each show uses up 50, so a layer has room for twenty orders
        // before it meets the next one.
        EXPECT_EQ(layer->m_sortOrder, 1000 * (i + 1));
        EXPECT_FLOAT_EQ(layer->m_startPosition, (8 - i) * 10.0f);
        EXPECT_EQ(layer->m_panelIndex, 0);
    }
    // Eight is layer_count, one past the last layer, and gives null rather than a layer.
    EXPECT_EQ(m->layer(8), nullptr);
}

TEST_F(PanelTest, ASecondCopyDestroysItselfAndUnInstanceEndsTheFirst) {
    PanelManager* m = manager();
    ASSERT_NE(m, nullptr);
    // Instantiating the template directly goes around Instance(), so a second manager wakes up
    // while the first is still there.
    SceneObject* copy = instantiate(*engine->resources().loadTemplate("PanelManager"));
    ASSERT_NE(copy, nullptr);
    // The copy is marked as destroyed by the time instantiate returns, with no step in between,
    // and the first manager stays the instance.
    EXPECT_TRUE(copy->isDestroyed());
    EXPECT_EQ(PanelManager::Instance(), m);

    // The allocator may hand the next manager the first one's address, so identity is checked through a weak
    // reference and the instance id.
    Ref<PanelManager> first = m;
    // The id is read now because m must not be used once the step below has destroyed the manager.
    const int firstId = m->instanceId();
    PanelManager::UnInstance();
    // The instance is forgotten at once, although its scene object only goes away with the next
    // step.
    EXPECT_FALSE(PanelManager::IsValied());
    EXPECT_EQ(PanelManager::UICamera(), nullptr);
    step();
    EXPECT_FALSE(first) << "UnInstance destroys the manager's scene object";
    EXPECT_EQ(SceneObject::find("PanelManager"), nullptr);
    PanelManager* again = PanelManager::Instance();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->instanceId(), firstId);
    EXPECT_EQ(again->layer(PanelConfig::layer_topmsg)->m_sortOrder, 8000)
        << "the new manager has its own layers";
}

TEST_F(PanelTest, WithoutTheTemplateThereIsNoInstance) {
    // The fixture has written the template but has not asked for the instance yet, so removing the
    // file here is early enough for the first load to fail.
    std::filesystem::remove(dir / "Data/Resources/PanelManager.template.json");
    EXPECT_EQ(PanelManager::Instance(), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, "PanelManager.Instance"));
}

TEST_F(PanelTest, ShownPanelsCarryAPanelBehaviourAndTheirName) {
    PanelManager* m = manager();
    SceneObject* shop = m->ShowPanel_PFB(uiPanel(), PanelConfig::layer_Panel1, "Shop");
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->name(), "Shop");
    EXPECT_NE(shop->getComponent<PanelBehaviour>(), nullptr);
    EXPECT_TRUE(m->IsPanelShow("Shop"));
    EXPECT_TRUE(m->IsShowOnTop("Shop"));

    // A template that brings its own behaviour keeps it and gets no second one.
    Template* withBehaviour = makeTemplate(R"({"format": 1, "objects": [{"name": "P", "components": [
        {"type": "RectTransform"}, {"type": "PanelBehaviour"}]}]})");
    SceneObject* bag = m->ShowPanel_PFB(withBehaviour, PanelConfig::layer_Panel1, "Bag");
    ASSERT_NE(bag, nullptr);
    // The manager adds a PanelBehaviour only where the panel has none, so the one from the
    // template stays the only one.
    EXPECT_EQ(bag->getComponents(PanelBehaviour::staticType()).size(), 1u);

    // A scene object serves as the original too.
    SceneObject* original = SceneObject::create("Original", true);
    SceneObject* copy = m->ShowPanel_PFB(original, PanelConfig::layer_tip, "Copy");
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, original);
    // The original is copied and not moved: it still has no parent, while the copy went into a
    // layer.
    EXPECT_EQ(original->transform()->parent(), nullptr);
}

TEST_F(PanelTest, NothingToShowOrNoSuchLayerGivesNull) {
    PanelManager* m = manager();
    // Counted after the manager exists, because creating it adds scene objects of its own.
    size_t objects = engine->world().objectCount();
    EXPECT_EQ(m->ShowPanel_PFB(nullptr, PanelConfig::layer_Panel1, "None"), nullptr);
    // layer_count means "all layers" when removing, but a panel needs one real layer, so it is
    // refused here like any index outside 0 to 7.
    EXPECT_EQ(m->ShowPanel_PFB(uiPanel(), PanelConfig::layer_count, "All"), nullptr);
    EXPECT_EQ(m->ShowPanel_PFB(uiPanel(), 9, "Nine"), nullptr);
    EXPECT_EQ(m->ShowPanel_PFB(uiPanel(), -1, "Minus"), nullptr);
    EXPECT_EQ(engine->world().objectCount(), objects) << "a refused show leaves nothing behind";
    EXPECT_TRUE(m->panelsIndex().empty());
}

TEST_F(PanelTest, APanelWithoutACanvasIsWrappedInARoot) {
    PanelManager* m = manager();
    // Without a canvas of its own the panel gets a new root between itself and the layer. GetPanel
    // returns that root, while ShowPanel_PFB returns the panel itself.
    SceneObject* shop = m->ShowPanel_PFB(uiPanel(false), PanelConfig::layer_Panel2, "Shop");
    ASSERT_NE(shop, nullptr);
    Transform* root = m->GetPanel("Shop");
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root, shop->transform());
    EXPECT_EQ(root->sceneObject()->name(), "Shop_RT");
    EXPECT_TRUE(root->sceneObject()->activeSelf());
    EXPECT_EQ(root->parent(), m->layer(2)->transform());
    EXPECT_EQ(shop->transform()->parent(), root);
    // The template asks for a size of 300 x 200. Wrapping replaces that: anchors at (0, 0) and (1,
    // 1) with a zero size delta make the panel fill its root.
    RectTransform* rt = shop->rectTransform();
    EXPECT_EQ(rt->anchorMin(), Vector2(0, 0));
    EXPECT_EQ(rt->anchorMax(), Vector2(1, 1));
    EXPECT_EQ(rt->pivot(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(rt->sizeDelta(), Vector2(0, 0));
    EXPECT_EQ(rt->anchoredPosition(), Vector2(0, 0));
    // Canvas and scaler sit on the root, so a search for them has to start from GetPanel and not
    // from the shown panel.
    ASSERT_NE(root->sceneObject()->getComponent<Canvas>(), nullptr);
    EXPECT_NE(root->sceneObject()->getComponent<AutioCanvasScale>(), nullptr);

    // With its own canvas the panel is its own root, under its own name.
    SceneObject* bag = m->ShowPanel_PFB(uiPanel(true), PanelConfig::layer_Panel2, "Bag");
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(m->GetPanel("Bag"), bag->transform());
    EXPECT_EQ(bag->transform()->parent(), m->layer(2)->transform());
    // The scaler is added beside the panel's own canvas in this case.
    EXPECT_NE(bag->getComponent<AutioCanvasScale>(), nullptr);
    EXPECT_EQ(SceneObject::find("Bag_RT"), nullptr);
}

TEST_F(PanelTest, CanvasesDrawThroughTheUICameraAtTheLayersDepth) {
    PanelManager* m = manager();
    SceneObject* shop = m->ShowPanel_PFB(uiPanel(true), PanelConfig::layer_Panel2, "Shop");
    Canvas* canvas = shop->getComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->renderMode(), RenderMode::ScreenSpaceCamera);
    EXPECT_EQ(canvas->worldCamera(), m->uiCamera());
    // Layer 2 lies at (8 - 2) * 10 = 60, and its orders begin at 1000 * (2 + 1) = 3000.
    EXPECT_FLOAT_EQ(canvas->planeDistance(), 60.0f);
    EXPECT_EQ(canvas->sortingOrder(), 3000);
}

TEST_F(PanelTest, NonUIPanelsAreTheirOwnRootAndUseTheirFirstCanvas) {
    PanelManager* m = manager();
    // The top object has a plain Transform, which makes this a non-UI panel. The only canvas is on
    // a child, and the scale of 3 shows whether showing it resets the transform.
    Template* model = makeTemplate(R"({"format": 1, "objects": [{"name": "Model",
        "components": [{"type": "Transform", "localScale": [3, 3, 3]}, {"type": "MeshRenderer", "sortingOrder": 2}],
        "children": [{"name": "Hud", "components": [{"type": "RectTransform"}, {"type": "Canvas"}]}]}]})");
    SceneObject* hero = m->ShowPanel_PFB(model, PanelConfig::layer_Panel3, "Hero");
    ASSERT_NE(hero, nullptr);
    // No root is wrapped around a non-UI panel, even though it has no canvas on its top object.
    EXPECT_EQ(m->GetPanel("Hero"), hero->transform());
    EXPECT_EQ(hero->transform()->parent(), m->layer(3)->transform());
    EXPECT_EQ(hero->transform()->localScale(), Vector3(1, 1, 1));
    Canvas* hud = hero->transform()->find("Hud")->sceneObject()->getComponent<Canvas>();
    // The canvas found on the child takes the order of the panel, 4000, and the scaler is added
    // there too.
    EXPECT_EQ(hud->sortingOrder(), 4000);
    EXPECT_NE(hud->sceneObject()->getComponent<AutioCanvasScale>(), nullptr);
    // The mesh keeps its offset from the panel: 4000 + 2.
    EXPECT_EQ(hero->getComponent<MeshRenderer>()->sortingOrder(), 4002);

    // Without any canvas only the renderers follow the orders.
    Template* bare = makeTemplate(R"({"format": 1, "objects": [{"name": "Bare",
        "components": [{"type": "MeshRenderer", "sortingOrder": -3}]}]})");
    SceneObject* fx = m->ShowPanel_PFB(bare, PanelConfig::layer_Panel3, "Fx");
    ASSERT_NE(fx, nullptr);
    // Hero took the layer's first order, so Fx gets 4000 + 50 = 4050, and its renderer's offset of
    // -3 makes that 4047.
    EXPECT_EQ(fx->getComponent<MeshRenderer>()->sortingOrder(), 4047);
    EXPECT_EQ(fx->getComponent<AutioCanvasScale>(), nullptr);
}

// Shows a replacement for a panel from inside an update and records what the first copy looks like then.
class ReplaceProbe : public Component {
public:
    FERN_OBJECT(ReplaceProbe, Component)
    Template* pfb = nullptr;
    // A weak reference, so it can still be asked after the object has been destroyed.
    Ref<SceneObject> first;
    bool firstAliveAfterReplace = false;
    bool firstInBin = false;
    // The template pointer doubles as the switch: it is cleared after the first run, so later
    // updates do not replace the panel again.
    void update() override {
        if (!pfb) return;
        PanelManager* m = PanelManager::Instance();
        m->ShowPanel_PFB(pfb, PanelConfig::layer_Panel1, "Shop");
        firstAliveAfterReplace = first.alive();
        // True only if the old copy now hangs below the bin of this manager. It is checked in the
        // same update, before the end of the frame can destroy the copy.
        firstInBin = first && first->transform()->root() == m->transform() &&
                     first->transform()->isChildOf(m->m_cashRT.get());
        pfb = nullptr;
    }
};

// Looks at the first copy in an update that runs after the replacement, still in the same frame.
class LaterProbe : public Component {
public:
    FERN_OBJECT(LaterProbe, Component)
    Ref<SceneObject> first;
    // Tells an update that never ran apart from one that found the copy dead, since both leave the
    // other flag false.
    bool seen = false;
    bool aliveInLaterUpdate = false;
    void update() override {
        seen = true;
        aliveInLaterUpdate = first.alive();
    }
};

TEST_F(PanelTest, ShowingUnderATakenNameBinsTheOldPanelUntilAllUpdatesRan) {
    PanelManager* m = manager();
    Template* pfb = uiPanel();
    Ref<SceneObject> first = m->ShowPanel_PFB(pfb, PanelConfig::layer_Panel1, "Shop");
    ASSERT_TRUE(first);
    // The template has no canvas, so there is a wrapping root as well, and it has to disappear
    // along with the panel.
    Ref<Transform> firstRoot = m->GetPanel("Shop");

    SceneObject* host = SceneObject::create("Probes");
    // The order of the two probes matters: the replacing one is added first so that its update
    // runs first. The other way round, LaterProbe would look before anything was replaced and
    // prove nothing.
    auto* replace = host->addComponent<ReplaceProbe>();
    replace->pfb = pfb;
    replace->first = first;
    auto* later = host->addComponent<LaterProbe>();
    later->first = first;
    // One step covers the whole sequence: replace, look again in a later update, then empty the
    // bin.
    step();

    EXPECT_TRUE(replace->firstAliveAfterReplace);
    EXPECT_TRUE(replace->firstInBin);
    EXPECT_TRUE(later->seen);
    EXPECT_TRUE(later->aliveInLaterUpdate) << "the bin is emptied after the updates, not before";
    EXPECT_FALSE(first) << "destroyed at the end of the frame";
    EXPECT_FALSE(firstRoot);
    // Only the new copy is left under the name, in the index and in the layer's list alike.
    ASSERT_EQ(m->panelsIndex().size(), 1u);
    Transform* root = m->GetPanel("Shop");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->parent(), m->layer(1)->transform());
    EXPECT_EQ(m->layer(1)->panels().size(), 1u);
    EXPECT_EQ(m->m_cashRT->childCount(), 0);
}

TEST_F(PanelTest, RemovePanelMovesItToTheBinAndForgetsTheName) {
    PanelManager* m = manager();
    // With its own canvas the panel is its own root, so it becomes a direct child of the bin. A
    // wrapped panel would have its root there instead.
    Ref<SceneObject> shop = m->ShowPanel_PFB(uiPanel(true), PanelConfig::layer_Panel1, "Shop");
    m->RemovePanel("Shop");
    EXPECT_FALSE(m->IsPanelShow("Shop"));
    EXPECT_FALSE(m->IsShowOnTop("Shop"));
    ASSERT_TRUE(shop.alive());
    EXPECT_EQ(shop->transform()->parent(), m->m_cashRT.get());
    // Nothing switches off the panel itself for this check to hold: its parent, the bin, is
    // inactive and hides what is below it.
    EXPECT_FALSE(shop->activeInHierarchy());
    EXPECT_TRUE(m->layer(1)->panels().empty());
    m->RemovePanel("Shop");  // no longer shown: ignored
    m->RemovePanel("Never");
    // Moving an unknown name to the top is ignored as well.
    m->MoveToLayerTop("Never");
    step();
    EXPECT_FALSE(shop);
}

TEST_F(PanelTest, RemoveAllPanelClearsOneLayerOrAllButTheTopMessages) {
    PanelManager* m = manager();
    for (int layer = 0; layer < 8; ++layer)
        ASSERT_NE(m->ShowPanel_PFB(uiPanel(), layer, "P" + std::to_string(layer)), nullptr);
    // A second panel in layer 2 shows that clearing a layer takes all its panels and not just one.
    m->ShowPanel_PFB(uiPanel(), PanelConfig::layer_Panel2, "Second");

    m->RemoveAllPanel(PanelConfig::layer_Panel2);
    EXPECT_FALSE(m->IsPanelShow("P2"));
    EXPECT_FALSE(m->IsPanelShow("Second"));
    EXPECT_TRUE(m->IsPanelShow("P1"));
    // Nine panels were shown and layer 2 held two of them, P2 and Second, which leaves seven.
    EXPECT_EQ(m->panelsIndex().size(), 7u);

    // Hidden beforehand so that the clearing below has a layer to show again.
    m->SetLayerVisible(PanelConfig::layer_Panel3, false);
    // layer_count stands for all layers here, but layer 7 is left out, so P7 survives.
    m->RemoveAllPanel(PanelConfig::layer_count);
    ASSERT_EQ(m->panelsIndex().size(), 1u);
    EXPECT_TRUE(m->IsPanelShow("P7")) << "layer_topmsg keeps its panels";
    EXPECT_EQ(m->layer(7)->panels().size(), 1u);
    EXPECT_TRUE(m->IsLayerVisible(PanelConfig::layer_Panel3)) << "cleared layers are shown again";
    EXPECT_TRUE(log.contains(LogLevel::Info, "RemoveAllPanel,check left:1"));
    for (int layer = 0; layer < 7; ++layer)
        EXPECT_TRUE(m->layer(layer)->panels().empty());
    step();
    EXPECT_EQ(m->m_cashRT->childCount(), 0);
}

TEST_F(PanelTest, LayerVisibilityIgnoresTheAllLayersValue) {
    PanelManager* m = manager();
    m->SetLayerVisible(PanelConfig::layer_tip, false);
    EXPECT_FALSE(m->IsLayerVisible(PanelConfig::layer_tip));
    EXPECT_FALSE(m->layer(6)->sceneObject()->activeSelf());
    m->SetLayerVisible(PanelConfig::layer_tip, true);
    EXPECT_TRUE(m->IsLayerVisible(PanelConfig::layer_tip));
    m->SetLayerVisible(PanelConfig::layer_count, false);
    // The all-layers value has no visibility of its own: setting it changes no layer and asking
    // for it gives false.
    EXPECT_FALSE(m->IsLayerVisible(PanelConfig::layer_count));
    for (int layer = 0; layer < 8; ++layer)
        EXPECT_TRUE(m->IsLayerVisible(layer));
}

TEST_F(PanelTest, APanelDestroyedFromOutsideIsForgottenWhenAskedFor) {
    PanelManager* m = manager();
    SceneObject* shop = m->ShowPanel_PFB(uiPanel(true), PanelConfig::layer_Panel1, "Shop");
    m->ShowPanel_PFB(uiPanel(true), PanelConfig::layer_Panel1, "Bag");
    // Destroys the panel behind the manager's back, without RemovePanel, so neither the index nor
    // the layer is told.
    engine->world().destroy(shop);
    step();
    // The sizes are read before any query by name, because such a query may drop the dead entry.
    EXPECT_EQ(m->layer(1)->panels().size(), 2u) << "kept until someone asks";
    EXPECT_EQ(m->panelsIndex().size(), 2u);
    EXPECT_FALSE(m->IsShowOnTop("Shop"));
    // Asking for the dead panel gives null, and afterwards its entry is gone from both the layer's
    // list and the index. Bag, which is still alive, is kept.
    EXPECT_EQ(m->GetPanel("Shop"), nullptr);
    EXPECT_EQ(m->layer(1)->panels().size(), 1u);
    EXPECT_EQ(m->panelsIndex().size(), 1u);
    EXPECT_TRUE(m->IsShowOnTop("Bag"));
}

TEST_F(PanelTest, ANameEndingInTheRootSuffixLeavesTheIndexClean) {
    PanelManager* m = manager();
    // This panel is its own root, so the "_RT" belongs to its name. Cutting the suffix off to find
    // the index entry would look for "Shop" and leave "Shop_RT" behind.
    m->ShowPanel_PFB(uiPanel(true), PanelConfig::layer_Panel1, "Shop_RT");
    // This one is wrapped, so its root is named "Bag_RT_Big_RT". Cutting at the first "_RT" would
    // give "Bag", and only the last one may be taken off.
    m->ShowPanel_PFB(uiPanel(false), PanelConfig::layer_Panel1, "Bag_RT_Big");
    m->RemoveAllPanel(PanelConfig::layer_Panel1);
    EXPECT_TRUE(m->panelsIndex().empty());
}

TEST_F(PanelTest, ReadyToRemoveHidesAtOnceAndDestroysAtTheEndOfTheFrame) {
    PanelManager* m = manager();
    Ref<SceneObject> loose = SceneObject::create("Loose");
    // Works on any transform, including one that was never shown as a panel.
    m->ReadyToRemove(loose->transform());
    EXPECT_FALSE(loose->activeInHierarchy());
    EXPECT_TRUE(loose.alive());
    step();
    EXPECT_FALSE(loose);
}

TEST_F(PanelTest, FrameRateDisplayAndWaitingPanelAreOptional) {
    PanelManager* m = manager();
    m->SetPfsVisible(true);  // none in the template: nothing happens
    SceneObject* fps = SceneObject::create("Fps");
    // The template brings no frame rate display, so the test puts an object of its own in the
    // field to see it switched.
    m->m_fps = fps;
    m->SetPfsVisible(false);
    EXPECT_FALSE(fps->activeSelf());
    m->SetPfsVisible(true);
    EXPECT_TRUE(fps->activeSelf());
}

// A stand-in for the post-processing component, registered under its name with the switches as fields.
class FakeStack : public Component {
public:
    FERN_OBJECT(FakeStack, Component)
    bool antialiasing = false;
    // Starts at 0 while the test asks for level 1, so a quality that was never set can be told
    // from one that was.
    int fxaaQuality = 0;
    bool sceneBloom = false;
};

TEST_F(PanelTest, AntialiasingAndBloomNeedAPostProcessingStack) {
    PanelManager* m = manager();
    Camera* camera = m->uiCamera();
    // With no stack on the camera both calls do nothing: HDR stays off and no line is logged.
    m->SetAntialiasing(true, 1);
    m->SetBloomEnable(true);
    EXPECT_FALSE(camera->allowHDR());
    EXPECT_FALSE(log.contains("-------------UICamera"));

    // FakeStack is local to this test, so the manager can only reach it by its registered name and
    // field names. These strings must match the ones the manager looks up.
    ComponentRegistry::add<FakeStack>("VirazoZuvoZizeded")
        .field("antialiasing", &FakeStack::antialiasing)
        .field("fxaaQuality", &FakeStack::fxaaQuality)
        .field("sceneBloom", &FakeStack::sceneBloom);
    // The stack goes on the UI camera's own object, and only after its type has been registered.
    auto* stack = camera->sceneObject()->addComponent<FakeStack>();
    m->SetAntialiasing(true, 1);
    EXPECT_TRUE(stack->antialiasing);
    EXPECT_EQ(stack->fxaaQuality, 1);
    EXPECT_TRUE(log.contains(LogLevel::Info, "-------------UICamera SetAntialiasing--------------------"));
    EXPECT_TRUE(log.contains(LogLevel::Info, "open"));
    EXPECT_TRUE(log.contains(LogLevel::Info, "level = 1"));
    // Level 0 is passed along when switching off, but it is not stored: the quality keeps the 1
    // from before.
    m->SetAntialiasing(false, 0);
    EXPECT_FALSE(stack->antialiasing);
    EXPECT_EQ(stack->fxaaQuality, 1) << "the quality is only set when switching on";
    EXPECT_TRUE(log.contains(LogLevel::Info, "close"));

    m->SetBloomEnable(true);
    EXPECT_TRUE(stack->sceneBloom);
    // Bloom and the camera's HDR setting go together. Switching one on or off through the manager
    // changes both.
    EXPECT_TRUE(camera->allowHDR());
    EXPECT_TRUE(log.contains(LogLevel::Info, "-------------UICamera SetBloom:True"));
    m->SetBloomEnable(false);
    EXPECT_FALSE(stack->sceneBloom);
    EXPECT_FALSE(camera->allowHDR());
}

}  // namespace
}  // namespace fern::host::test
