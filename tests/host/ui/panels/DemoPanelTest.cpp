#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/android/JavaMessageDelivery.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Settings.h"
#include "engine/core/Transform.h"
#include "engine/ui/InputField.h"
#include "host/ui/LoopScroll.h"
#include "engine/sdk/SdkSimulators.h"
#include "host/ui/PanelManager.h"
#include "support/DemoPanelScript.h"

namespace fern::host::test {
namespace {

// The demo's panel script (see DemoPanelScriptTest), recording what it hears.
class DemoPanelTest : public DemoPanelScriptTest {
protected:
    void SetUp() override {
        DemoPanelScriptTest::SetUp();
        run(R"(
            DemoPanel = require("Demo.DemoPanel")
            function heard() return table.concat(DemoPanel.received, "|") end
            function take() local h = heard() DemoPanel.received = {} return h end
        )");
    }

    void frame(double dt = 0.1) { engine->step(dt); }
    // Frames for `seconds` of game time (a single long frame would be capped).
    void wait(double seconds) {
        for (double t = 0; t < seconds; t += 0.1)
            frame(0.1);
    }
    // A press and a release at a point given in panel units from the screen's centre.
    void tap(float x, float y) {
        Vector2 at{540 + x, 960 + y};
        events->pointerDown(0, at);
        events->pointerUp(0, at);
        frame();
    }
    void show() {
        run("shown = DemoPanel.Show() ~= nil");
        ASSERT_TRUE(eval<bool>("shown"));
        frame();
        EXPECT_EQ(take(), "shown DemoPanel");
    }
    std::string take() { return eval<std::string>("take()"); }
    SceneObject* panel() { return SceneObject::find("DemoPanel"); }
    LoopScrollView::LoopScroll* list() {
        return panel()
            ->transform()
            ->find("Troops")
            ->sceneObject()
            ->getComponent<LoopScrollView::LoopScroll>();
    }
};

TEST_F(DemoPanelTest, ShowsOnItsLayerThroughThePanelManager) {
    show();
    Game::PanelManager* m = Game::PanelManager::live();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->IsPanelShow("DemoPanel"));
    Transform* root = m->GetPanel("DemoPanel");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->sceneObject()->name(), "DemoPanel_RT") << "the template has no canvas of its own";
    EXPECT_EQ(root->parent(), m->layer(PanelConfig::layer_Panel1)->transform());
    EXPECT_EQ(eval<std::string>(
                  "Game.PanelManager.Instance:GetPanel('DemoPanel').sceneObject:GetComponent('Canvas')"
                  ".sortingOrder .. ''"),
              "2000");

    // The list filled the rows that fit its 600-unit view, plus its spare row.
    EXPECT_EQ(eval<std::string>("table.concat(DemoPanel.filled, ',')"), "0,1,2,3,4,5,6");
    EXPECT_EQ(eval<int>("DemoPanel.list.RT.sceneObject.transform:Find('Viewport/Content').childCount"), 8);
    EXPECT_TRUE(log.errors().empty()) << log.errors().front().text;
}

TEST_F(DemoPanelTest, ButtonsReachTheScriptWithTheirBindingRules) {
    show();
    tap(-250, 600);  // Attack: a slow handle
    tap(-250, 600);  // within a second of the first: dropped
    EXPECT_EQ(take(), "attack DemoPanel");
    wait(1.0);
    tap(-250, 600);
    EXPECT_EQ(take(), "attack DemoPanel");

    tap(250, 600);  // Retreat answers once
    tap(250, 600);
    wait(1.0);
    tap(250, 600);
    EXPECT_EQ(take(), "retreat");

    tap(0, 0);  // the panel's background: no widget there
    EXPECT_EQ(take(), "");
}

TEST_F(DemoPanelTest, TheToggleTheDropDownAndTheNameFieldReport) {
    show();
    tap(-250, 400);  // Sound on, then off
    tap(-250, 400);
    EXPECT_EQ(take(), "sound true|sound false");

    tap(250, 400);  // opens the drop-down (its wrapper hears the press)
    EXPECT_EQ(take(), "speed pressed");
    ASSERT_NE(panel()->transform()->find("Speed/Dropdown List"), nullptr);
    // The list's items stand one below the other from 150 units below; the first is the first option.
    tap(250, 250);
    EXPECT_EQ(take(), "speed 0 Slow");
    frame();
    EXPECT_EQ(panel()->transform()->find("Speed/Dropdown List"), nullptr) << "choosing closes the list";
    EXPECT_EQ(eval<int>("DemoPanel.panel.transform:Find('Speed').sceneObject:GetComponent("
                        "'Game.UIDropDownBehaviour'):GetIndex()"),
              0);

    tap(300, 150);  // OK with no name being typed
    EXPECT_EQ(take(), "submit without a name");
    tap(-150, 150);  // focuses the name field; then the keyboard types
    auto* field = panel()->transform()->find("Name")->sceneObject()->getComponent<InputField>();
    ASSERT_TRUE(field->isFocused());
    field->insertText("Ava");
    tap(300, 150);  // OK ends the edit
    EXPECT_EQ(take(), "name Ava");
    EXPECT_FALSE(field->isFocused());
    EXPECT_TRUE(log.errors().empty()) << log.errors().front().text;
}

TEST_F(DemoPanelTest, TheTroopListScrollsByDragAndItsRowsClickAsTheirTroop) {
    show();
    // The list's view spans y -700 .. -100; rows are 100 high from its top.
    tap(0, -150);
    EXPECT_EQ(take(), "troop 0 DemoPanel");
    tap(0, -450);
    EXPECT_EQ(take(), "troop 3 DemoPanel");

    // Drag the content up: the press moves 360 units, the first 45 of them before the drag begins, so the
    // content moves 315 and the first visible troop is 3. Troops 0 and 1 fall out of range (one spare row
    // above), 7 to 9 come in, each filled once: two rows from the pool and one new.
    run("DemoPanel.filled = {}");
    events->pointerDown(0, {540, 960 - 600});
    frame();
    for (int step = 1; step <= 8; ++step) {
        events->pointerMove(0, {540, 960 - 600 + 45.0f * step});
        frame();
    }
    events->pointerUp(0, {540, 960 - 240});
    frame();
    EXPECT_EQ(take(), "") << "a drag is no click";
    EXPECT_EQ(list()->curI(), 3);
    EXPECT_EQ(eval<std::string>("table.concat(DemoPanel.filled, ',')"), "7,8,9");
    EXPECT_EQ(eval<int>("DemoPanel.list.RT.sceneObject.transform:Find('Viewport/Content').childCount"), 9);
    frame();
    EXPECT_EQ(eval<std::string>("table.concat(DemoPanel.filled, ',')"), "7,8,9") << "no fills while it rests";

    tap(0, -150);  // the top row now shows troop 3
    EXPECT_EQ(take(), "troop 3 DemoPanel");

    run("DemoPanel.list:SetScrollTo(100)");  // clamped to the last troop
    frame();
    tap(0, -150);
    EXPECT_EQ(take(), "troop 49 DemoPanel");
    EXPECT_EQ(eval<int>("DemoPanel.list.RT.sceneObject.transform:Find('Viewport/Content').childCount"), 9)
        << "no new rows: the pool serves";
    EXPECT_TRUE(log.errors().empty()) << log.errors().front().text;
}

TEST_F(DemoPanelTest, CloseRemovesThePanelAndShowingAgainReplacesIt) {
    show();
    Ref<SceneObject> first = panel();
    run("DemoPanel.Show()");
    EXPECT_TRUE(first.alive()) << "replaced, still there until the frame ends";
    frame();
    EXPECT_FALSE(first);
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(Game::PanelManager::live()->layer(PanelConfig::layer_Panel1)->panels().size(), 1u);
    take();

    tap(-250, 600);
    EXPECT_EQ(take(), "attack DemoPanel") << "the new copy is bound";
    Ref<SceneObject> second = panel();
    tap(0, -800);  // Close
    EXPECT_EQ(take(), "closed");
    EXPECT_FALSE(second) << "gone at the end of the frame it was closed in";
    EXPECT_FALSE(eval<bool>("DemoPanel.IsShown()"));
    wait(1.0);
    tap(-250, 600);
    EXPECT_EQ(take(), "");
    EXPECT_TRUE(log.errors().empty()) << log.errors().front().text;
}

TEST_F(DemoPanelTest, WithoutTheTemplateNothingIsShown) {
    std::filesystem::remove(dir / "Data/Resources/DemoPanel.template.json");
    EXPECT_FALSE(eval<bool>("DemoPanel.Show() ~= nil"));
    EXPECT_FALSE(Game::PanelManager::IsValied()) << "nothing asked for the manager";
    EXPECT_TRUE(log.contains(LogLevel::Warning, "DemoPanel: no template"));
}

// The panel's "Watch ad" and "Buy" buttons against the simulated SDKs, as the desktop host wires them.
class DemoPanelSdkTest : public DemoPanelTest {
protected:
    void SetUp() override {
        DemoPanelTest::SetUp();
        delivery = std::make_unique<JavaMessageDelivery>();
        sdk = std::make_unique<SdkSimulators>(Settings{});
    }
    void TearDown() override {
        sdk.reset();
        delivery.reset();
        DemoPanelTest::TearDown();
    }
    // What the script heard over `n` frames, frame by frame.
    std::string frames(int n) {
        std::string seen;
        for (int i = 0; i < n; ++i) {
            frame(0.02);
            seen += (i ? "/" : "") + take();
        }
        return seen;
    }
    std::unique_ptr<JavaMessageDelivery> delivery;
    std::unique_ptr<SdkSimulators> sdk;
};

TEST_F(DemoPanelSdkTest, WatchAdPlaysARewardedVideoAndBuyIsAnsweredThroughThePaymentListener) {
    show();
    tap(-250, 0);
    EXPECT_EQ(take(), "ad starting");
    EXPECT_EQ(frames(9), "ad sdk true|ad loading//ad onRewardedVideoAdLoaded/ad onRewardedVideoAdPlayStart///"
                         "ad onRewardedVideoAdPlayEnd|ad onReward|ad onRewardedVideoAdPlayClosed 1//");
    EXPECT_EQ(eval<int>("DemoPanel.rewards"), 1);

    ASSERT_TRUE(sdk->queueOutcome("payment", "pay", {{"result", "failure"}, {"order", "A-1"}}));
    tap(250, 0);
    EXPECT_EQ(take(), "buy demo_gems_100 A-1");
    EXPECT_EQ(frames(3), "//pay OrvOnPayFailure A-1");
    ASSERT_EQ(sdk->payment().purchases().size(), 1u);
    EXPECT_EQ(sdk->payment().purchases()[0].productId, "demo_gems_100");
    EXPECT_TRUE(log.errors().empty()) << log.errors().front().text;
}

}  // namespace
}  // namespace fern::host::test
