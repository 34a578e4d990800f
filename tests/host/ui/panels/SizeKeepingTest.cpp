/*
 * Checks how a kept object is scaled and pinned to the screen, and how the message panel gathers
 * error texts. A keeper works once, in the first frame after its creation, so its fields are
 * filled in before the step and its rectangle is read after it. The message panel is reached
 * through a static call that goes to the latest instance, which numbers the texts, shows them and
 * copies them to the clipboard.
 */
#include <gtest/gtest.h>

#include "PanelTestSupport.h"
#include "engine/ui/Text.h"
#include "host/ui/SystemClipboard.h"
#include "host/ui/TopMsgPanel.h"
#include "host/ui/keepSize.h"

namespace fern::host::test {
namespace {

using Game::keepSize;
using Game::keepType;
using Game::posKeep;

// One screen with the scale, anchor and rectangle expected on it. The corners are in screen pixels
// with y counted upwards from the bottom, so the top-left corner has the larger y.
struct KeepCase {
    const char* what;
    int width, height;
    keepType scale;
    posKeep pos;
    Vector3 localScale;
    Vector2 anchor;
    Vector2 lt, rb;
};

class KeepSizeTest : public PanelTest, public ::testing::WithParamInterface<KeepCase> {};

// The starting offset of (30, -40) is there to be wiped: anchors and pivot all move to the pinned
// point, and the anchored position must become zero, or the object would sit beside the edge.
TEST_P(KeepSizeTest, ScalesAndPinsToTheScreen) {
    const KeepCase& c = GetParam();
    engine->screen().setResolution(c.width, c.height);
    SceneObject* o = SceneObject::create("Kept", true);
    RectTransform* rt = o->rectTransform();
    rt->setAnchoredPosition({30, -40});
    auto* ks = o->addComponent<keepSize>();
    ks->m_scaleType = c.scale;
    ks->m_pos = c.pos;
    EXPECT_FALSE(ks->Processed());
    step();
    EXPECT_TRUE(ks->Processed());
    EXPECT_NEAR(rt->localScale().x, c.localScale.x, 1e-5);
    EXPECT_NEAR(rt->localScale().y, c.localScale.y, 1e-5);
    EXPECT_NEAR(rt->localScale().z, c.localScale.z, 1e-5);
    EXPECT_EQ(rt->anchorMin(), c.anchor);
    EXPECT_EQ(rt->anchorMax(), c.anchor);
    EXPECT_EQ(rt->pivot(), c.anchor);
    EXPECT_EQ(rt->anchoredPosition(), Vector2(0, 0));
    EXPECT_NEAR(ks->m_lt.x, c.lt.x, 1e-3);
    EXPECT_NEAR(ks->m_lt.y, c.lt.y, 1e-3);
    EXPECT_NEAR(ks->m_rb.x, c.rb.x, 1e-3);
    EXPECT_NEAR(ks->m_rb.y, c.rb.y, 1e-3);
}

// The rectangles come from a design size of 1280 x 720 times the scale. WIDTH on 2340 x 1080
// scales by 2340 / 1280 = 1.828125, so the height becomes 1316.25 and the lower edge falls to
// -236.25, below the screen. Middle positions use whole halves: 1281 / 2 counts as 640, and the
// scaled half width of 640.5 then puts the left edge at -0.5.
INSTANTIATE_TEST_SUITE_P(
    Screens, KeepSizeTest,
    ::testing::Values(
        KeepCase{"FillScreen", 1920, 1080, keepType::FILL_SCREEN, posKeep::MIDDLE_MIDDLE, {1.5f, 1.5f, 1},
                 {0.5f, 0.5f}, {0, 1080}, {1920, 0}},
        KeepCase{"HeightOnAWideScreen", 2340, 1080, keepType::HEIGHT, posKeep::LEFT_TOP, {1.5f, 1.5f, 1},
                 {0, 1}, {0, 1080}, {1920, 0}},
        KeepCase{"WidthOnAWideScreen", 2340, 1080, keepType::WIDTH, posKeep::RIGHT_TOP,
                 {1.828125f, 1.828125f, 1}, {1, 1}, {0, 1080}, {2340, 1080 - 1316.25f}},
        KeepCase{"RightBottomAtScaleOne", 1281, 721, keepType::NORMAL, posKeep::RIGHT_BOTTOM, {1, 1, 1}, {1, 0},
                 {1, 720}, {1281, 0}},
        KeepCase{"LeftBottom", 1281, 721, keepType::NORMAL, posKeep::LEFT_BOTTOM, {1, 1, 1}, {0, 0}, {0, 720},
                 {1280, 0}},
        KeepCase{"MiddleOnAnOddScreenUsesTheWholeHalf", 1281, 721, keepType::WIDTH, posKeep::MIDDLE_MIDDLE,
                 {1281 / 1280.0f, 1281 / 1280.0f, 1}, {0.5f, 0.5f}, {640 - 640.5f, 360 + 360.28125f},
                 {640 + 640.5f, 360 - 360.28125f}},
        KeepCase{"LeftMiddle", 1280, 721, keepType::NORMAL, posKeep::LEFT_MIDDLE, {1, 1, 1}, {0, 0.5f},
                 {0, 720}, {1280, 0}},
        KeepCase{"RightMiddle", 1300, 800, keepType::NORMAL, posKeep::RIGHT_MIDDLE, {1, 1, 1}, {1, 0.5f},
                 {20, 760}, {1300, 40}},
        KeepCase{"MiddleTop", 1300, 800, keepType::NORMAL, posKeep::MIDDLE_TOP, {1, 1, 1}, {0.5f, 1},
                 {10, 800}, {1290, 80}},
        KeepCase{"MiddleBottom", 1300, 800, keepType::NORMAL, posKeep::MIDDLE_BOTTOM, {1, 1, 1}, {0.5f, 0},
                 {10, 720}, {1290, 0}}),
    [](const ::testing::TestParamInfo<KeepCase>& info) { return std::string(info.param.what); });

// No scaling together with the centre position is the one pairing here that leaves the transform
// alone. The keeper still counts as processed, but its corners stay at zero, so they don't
// describe the object's real rectangle.
TEST_F(PanelTest, KeepSizeWithNothingToDoChangesNothing) {
    engine->screen().setResolution(1920, 1080);
    SceneObject* o = SceneObject::create("Kept", true);
    RectTransform* rt = o->rectTransform();
    rt->setAnchoredPosition({30, -40});
    rt->setLocalScale({2, 2, 2});
    auto* ks = o->addComponent<keepSize>();
    ks->m_scaleType = keepType::NORMAL;
    ks->m_pos = posKeep::MIDDLE_MIDDLE;
    step();
    EXPECT_TRUE(ks->Processed());
    EXPECT_EQ(rt->anchoredPosition(), Vector2(30, -40));
    EXPECT_EQ(rt->localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(rt->anchorMin(), Vector2(0.5f, 0.5f));
    EXPECT_EQ(ks->m_lt, Vector2(0, 0));
    EXPECT_EQ(ks->m_rb, Vector2(0, 0));
}

// Each distance is the given coordinate minus the edge, so the sign tells the side: 650 - 700 =
// -50 lies below the top edge, and 650 - 20 = 630 lies above the bottom one.
TEST_F(PanelTest, KeepSizeDistancesAndDebugLine) {
    auto* ks = SceneObject::create("Kept", true)->addComponent<keepSize>();
    ks->m_lt = {10, 700};
    ks->m_rb = {1200, 20};
    EXPECT_FLOAT_EQ(ks->disT(650), -50);
    EXPECT_FLOAT_EQ(ks->disB(650), 630);
    EXPECT_FLOAT_EQ(ks->disL(15), 5);
    EXPECT_FLOAT_EQ(ks->disR(15), -1185);
    ks->debugpos();
    EXPECT_TRUE(log.contains(LogLevel::Info, "m_lt:10,700"));
    EXPECT_TRUE(log.contains(LogLevel::Info, "m_rb:1200,20"));
}

class TopMsgPanelTest : public PanelTest {
protected:
    // The component sits on the holder and hides a child panel, so it stays active itself while
    // the panel is off.
    TopMsgPanel* makePanel() {
        SceneObject* holder = SceneObject::create("TopMsg", true);
        SceneObject* panel = SceneObject::create("Panel", true);
        panel->transform()->setParent(holder->transform(), false);
        SceneObject* label = SceneObject::create("Label", true);
        label->transform()->setParent(panel->transform(), false);
        text = label->addComponent<Text>();
        // Fields first, as a template fills them before the panel wakes up.
        engine->world().holdLifecycle();
        auto* top = holder->addComponent<TopMsgPanel>();
        top->m_panel = panel;
        top->m_text = text;
        // The panel wakes up here, with its fields in place: it registers as the instance and
        // hides its child without waiting for a step.
        engine->world().releaseLifecycle();
        return top;
    }
    // Builds the block that one message adds to the collected text. The numbers start at 1.
    static std::string entry(int n, const std::string& msg) {
        return "\n---------------" + std::to_string(n) + "-----------------\n" + msg;
    }
    // Belongs to the panel made last, so a test with two panels sees the second one's label here.
    Text* text = nullptr;
};

// A message doesn't create a panel: the instance is still null afterwards.
TEST_F(TopMsgPanelTest, MessagesWithoutAPanelGoNowhere) {
    TopMsgPanel::ShowMessage("lost");
    EXPECT_EQ(TopMsgPanel::instance(), nullptr);
}

TEST_F(TopMsgPanelTest, CollectsFiveMessagesAndCopiesThemToTheClipboard) {
    TopMsgPanel* top = makePanel();
    EXPECT_EQ(TopMsgPanel::instance(), top);
    EXPECT_FALSE(top->m_panel->activeSelf()) << "hidden until a message comes";

    TopMsgPanel::ShowMessage("NullReference at A");
    EXPECT_TRUE(top->m_panel->activeSelf());
    EXPECT_EQ(top->m_count, 1);
    EXPECT_EQ(text->text(), entry(1, "NullReference at A"));
    // The clipboard holds the whole collected text, not just the newest message.
    EXPECT_EQ(SystemClipboard::text(), top->m_msg);
    EXPECT_FALSE(SystemClipboard::reachedSystem()) << "headless: no desktop clipboard";
    EXPECT_TRUE(log.contains(LogLevel::Info, "NullReference at A"));

    std::string expected = entry(1, "NullReference at A");
    for (int i = 2; i <= 5; ++i) {
        TopMsgPanel::ShowMessage("e" + std::to_string(i));
        expected += entry(i, "e" + std::to_string(i));
    }
    // Five messages are the limit. The sixth changes neither the count nor the text nor the
    // clipboard.
    TopMsgPanel::ShowMessage("sixth");
    EXPECT_EQ(top->m_count, 5);
    EXPECT_EQ(top->m_msg, expected);
    EXPECT_EQ(text->text(), expected);
    EXPECT_EQ(SystemClipboard::text(), expected);

    // Closing empties the text and resets the count, which makes room for five more messages and
    // starts the numbering at 1 again.
    top->close();
    EXPECT_FALSE(top->m_panel->activeSelf());
    EXPECT_EQ(top->m_count, 0);
    EXPECT_EQ(top->m_msg, "");
    TopMsgPanel::ShowMessage("again");
    EXPECT_EQ(top->m_count, 1);
    EXPECT_EQ(top->m_msg, entry(1, "again"));
}

// A new panel replaces the earlier one as the receiver. Destroying it does not hand the role back,
// so messages are dropped even though the first panel still exists.
TEST_F(TopMsgPanelTest, TheNewestPanelTakesTheMessagesAndADestroyedOneTakesNone) {
    TopMsgPanel* first = makePanel();
    TopMsgPanel* second = makePanel();
    TopMsgPanel::ShowMessage("to the second");
    EXPECT_EQ(first->m_count, 0);
    EXPECT_EQ(second->m_count, 1);
    engine->world().destroyImmediate(second->sceneObject());
    TopMsgPanel::ShowMessage("to nobody");
    EXPECT_EQ(first->m_count, 0);
}

}  // namespace
}  // namespace fern::host::test
