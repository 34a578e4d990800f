#include <gtest/gtest.h>

#include "support/DemoPanelScript.h"

namespace fern::host::test {
namespace {

// The demo's panel script, tapped through the event system: its attack button hops with a queue of a move up,
// a hold, a move back and a script callback.
class DemoHopTest : public DemoPanelScriptTest {
protected:
    void SetUp() override {
        DemoPanelScriptTest::SetUp();
        run(R"(DemoPanel = require("Demo.DemoPanel") shown = DemoPanel.Show() ~= nil)");
        ASSERT_TRUE(eval<bool>("shown"));
        frame();
    }
    void frame() { engine->step(0.05); }
    float buttonY() { return eval<float>("DemoPanel.panel.transform:Find('Attack').anchoredPosition.y"); }
};

TEST_F(DemoHopTest, TheAttackButtonHopsAndItsCallbackComesAtTheRightFrame) {
    const float rest = buttonY();
    events->pointerDown(0, {540 - 250, 960 + 600});
    events->pointerUp(0, {540 - 250, 960 + 600});
    frame();  // the click comes before the elements tick: this frame is the queue's first tick
    ASSERT_EQ(eval<std::string>("DemoPanel.received[2]"), "attack DemoPanel");
    EXPECT_GT(buttonY(), rest);
    EXPECT_LT(buttonY(), rest + 24.0f);
    // Ticks of 0.05 s: up in two, the hold in two, back in two; the callback step runs in the tick in which
    // the move back ends, the sixth.
    for (int tick = 2; tick <= 6; ++tick) {
        EXPECT_EQ(eval<int>("DemoPanel.hops"), 0) << "tick " << tick;
        frame();
        if (tick == 2 || tick == 4) {
            EXPECT_FLOAT_EQ(buttonY(), rest + 24.0f) << "tick " << tick;
        }
    }
    EXPECT_EQ(eval<int>("DemoPanel.hops"), 1);
    EXPECT_EQ(eval<int>("DemoPanel.hopEndFrame - DemoPanel.hopStartFrame"), 5);
    EXPECT_FLOAT_EQ(buttonY(), rest);
}

}  // namespace
}  // namespace fern::host::test
