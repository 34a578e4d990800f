/*
 * Drives the touch element by hand in both directions. Pointer events go in and come back out as
 * sampled screen points through a handler, while ground points go in through SetTouchResult and
 * become routes of world lines. The two halves are not joined here: the handler merely records,
 * and the tests choose the ground points themselves. Sizes depend on the screen, so each test
 * calls start with its own resolution before anything else.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/NullDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/ScreenLine.h"
#include "engine/ui/PointerEventData.h"
#include "host/map/MapComponents.h"
#include "host/map/TouchGridEdit.h"
#include "host/map/TouchGridPanel.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fern::host::test {
namespace {

// Holds the engine, the touch element and what its two handlers reported.
class TouchGridTest : public ::testing::Test {
protected:
    // Replaces SetUp because the screen size has to be in the settings before the engine is built,
    // and the tests use different sizes.
    void start(const char* width, const char* height) {
        Settings settings;
        settings.set("screen_width", width);
        settings.set("screen_height", height);
        engine = std::make_unique<Engine>(dir.path(), settings);
        render = std::make_unique<RenderSystem>(*engine, std::make_unique<NullDevice>());
        registerMapComponents();
        SceneObject* cameraObject = SceneObject::create("MapCamera");
        cameraObject->setTag("MainCamera");
        cameraObject->transform()->setPosition({0, 20, 0});
        // Pitched 90 degrees at height 20, the camera looks straight down at the ground.
        cameraObject->transform()->setEulerAngles({90, 0, 0});
        cameraObject->addComponent<Camera>();
        SceneObject* element = SceneObject::create("TouchPad", true);
        edit = element->addComponent<TouchGridEdit>();
        // The handlers capture the fixture, which outlives the element because TearDown releases
        // the engine first.
        edit->m_handle = [this](Vector2 p) { reported.push_back(p); };
        edit->m_cleanHandle = [this] { ++cleaned; };
    }
    void TearDown() override {
        render.reset();
        engine.reset();
    }
    static PointerEventData at(float x, float y) {
        PointerEventData e;
        e.position = {x, y};
        return e;
    }
    // Returns a copy, so a list taken before a later touch keeps its old contents. An unknown
    // route index throws.
    std::vector<Vector3> points(int route) const { return edit->m_lines.at(route)->points; }

    fern::test::LogCapture log;
    fern::test::TempDir dir;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<RenderSystem> render;
    // Owned by the scene, so it must not be used once the element has been destroyed.
    TouchGridEdit* edit = nullptr;
    std::vector<Vector2> reported;
    int cleaned = 0;
};

TEST_F(TouchGridTest, DragsAreSampledAtMostMaxDisApartOnTheReferenceScreen) {
    start("1080", "1920");
    EXPECT_FLOAT_EQ(edit->MaxMatchDistance, 10);
    EXPECT_FLOAT_EQ(edit->maxDis, 80);
    EXPECT_FLOAT_EQ(edit->size, 15);
    PointerEventData press = at(100, 500);
    edit->onPointerDown(press);
    ASSERT_EQ(reported.size(), 1u) << "the press point is reported";
    PointerEventData tiny = at(101.5f, 500);
    edit->onDrag(tiny);
    EXPECT_EQ(reported.size(), 1u) << "a drag of 1.5 pixels is ignored";
    // 300 pixels with a limit of 80 need four gaps of 75. The samples start from 100 and not from
    // 101.5, so the ignored drag did not move the last point either.
    PointerEventData far = at(400, 500);
    edit->onDrag(far);
    ASSERT_EQ(reported.size(), 5u);
    const float expected[] = {175, 250, 325, 400};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(reported[i + 1].x, expected[i]) << i;
        EXPECT_FLOAT_EQ(reported[i + 1].y, 500) << i;
    }
    EXPECT_FLOAT_EQ(edit->m_lastPoint.x, 400);
    // The nearest gap is halved first: 100 pixels with a limit of 80 becomes two of 50.
    const std::vector<Vector2> two = TouchGridEdit::DragPoints({0, 0}, {0, 100}, 80);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_FLOAT_EQ(two[0].y, 50);
    // A limit of 0 gives no usable number of gaps, so the split is skipped.
    EXPECT_EQ(TouchGridEdit::DragPoints({0, 0}, {0, 100}, 0).size(), 1u) << "no limit: the end point alone";
    EXPECT_EQ(TouchGridEdit::DragPoints({0, 0}, {1e30f, 0}, 80).size(), TouchGridEdit::kMaxDragPoints)
        << "a jump far past the screen is cut";
    // Neither a press nor a drag counts as the end of a drawing.
    EXPECT_EQ(cleaned, 0);
}

TEST_F(TouchGridTest, SizesScaleWithTheSmallerScreenRatio) {
    // The ratios to 1080 x 1920 are 0.5 and 1. The smaller one scales the defaults 10, 80 and 15
    // to 5, 40 and 7.5.
    start("540", "1920");  // f = 0.5
    EXPECT_FLOAT_EQ(edit->MaxMatchDistance, 5);
    EXPECT_FLOAT_EQ(edit->maxDis, 40);
    EXPECT_FLOAT_EQ(edit->size, 7.5f);
    edit->SetTouchResult(true, 1, 1);
    // The size is given for the reference screen, so 30 becomes 15, and lines that already exist
    // are widened too.
    edit->SetLineSize(30);
    EXPECT_FLOAT_EQ(edit->size, 15);
    EXPECT_FLOAT_EQ(edit->m_lines.at(0)->width, 15);
}

TEST_F(TouchGridTest, OneLineRoutesGrowAtTheirEndAndDrawFromTheSecondPoint) {
    start("1080", "1920");
    edit->SetTouchResult(false, 9, 9);
    // The numbers would make a good point, so it is the false flag that stops them.
    EXPECT_TRUE(edit->m_lines.empty()) << "a refused point changes nothing";
    edit->SetTouchResult(true, NAN, 9);
    EXPECT_TRUE(edit->m_lines.empty()) << "nor does a point that is not a number";
    EXPECT_TRUE(log.contains("is not on the ground"));
    edit->SetTouchResult(true, 1, 2);
    ASSERT_EQ(edit->m_lines.size(), 1u);
    ScreenLine* line = edit->m_lines[0].get();
    EXPECT_EQ(line->lineName(), "line0");
    EXPECT_EQ(line->space, ScreenLine::Space::World);
    EXPECT_EQ(line->depth, 100);
    EXPECT_FLOAT_EQ(line->width, 15);
    EXPECT_EQ(line->draws(), 0) << "one point draws nothing";
    edit->SetTouchResult(true, 3, 2);
    EXPECT_EQ(line->draws(), 1);
    // The start (1, 2) is about 2.24 away and the end (3, 2) about 3.61, yet the point goes to the
    // end.
    edit->SetTouchResult(true, 0, 0);  // one line: always at the end, however near the start
    const std::vector<Vector3> route = points(0);
    ASSERT_EQ(route.size(), 3u);
    EXPECT_FLOAT_EQ(route[0].x, 1);
    // The two numbers passed in are x and z. The height is fixed at 0.01.
    EXPECT_FLOAT_EQ(route[0].y, 0.01f);
    EXPECT_FLOAT_EQ(route[2].x, 0);

    // Release clears and notifies; the emptied route is reused by the next drawing.
    PointerEventData up = at(0, 0);
    edit->onPointerUp(up);
    EXPECT_EQ(cleaned, 1);
    EXPECT_TRUE(points(0).empty());
    PointerEventData exit = at(0, 0);
    edit->onPointerExit(exit);
    // Leaving the element notifies again even though the route is already empty, so a handler must
    // tolerate repeated calls.
    EXPECT_EQ(cleaned, 2);
    edit->SetTouchResult(true, 5, 5);
    EXPECT_EQ(edit->m_lines.size(), 1u);
    EXPECT_EQ(points(0).size(), 1u);
    PointerEventData press = at(10, 10);
    edit->onPointerDown(press);
    EXPECT_TRUE(points(0).empty()) << "a press starts a new drawing";
}

TEST_F(TouchGridTest, FreeRoutesJoinTheNearestPointAndBranchFromTheMiddle) {
    start("1080", "1920");
    // Now the position of the nearest existing point decides where a new one goes: in front, at
    // the end or on a new branch.
    edit->UseOneLine = false;
    for (float x : {0.0f, 2.0f, 4.0f})
        edit->SetTouchResult(true, x, 0);
    ASSERT_EQ(edit->m_lines.size(), 1u);
    edit->SetTouchResult(true, -1.5f, 0.2f);  // nearest to the first point: put in front
    ASSERT_EQ(points(0).size(), 4u);
    EXPECT_FLOAT_EQ(points(0)[0].x, -1.5f);
    edit->SetTouchResult(true, 5, 0.5f);  // nearest to the last: appended
    EXPECT_FLOAT_EQ(points(0).back().x, 5);
    // Distances are about 3.01 to (2, 0), 3.50 to (4, 0), 3.72 to (0, 0) and 3.75 to (5, 0.5), so
    // an inner point wins.
    edit->SetTouchResult(true, 2.2f, 3);  // nearest to the middle point (2, 0): a branch
    ASSERT_EQ(edit->m_lines.size(), 2u);
    EXPECT_EQ(edit->m_lines[1]->lineName(), "line1");
    const std::vector<Vector3> branch = points(1);
    ASSERT_EQ(branch.size(), 2u);
    // The branch repeats the point it leaves from, so it has two points and draws at once, while
    // the first route stays as it was.
    EXPECT_FLOAT_EQ(branch[0].x, 2);
    EXPECT_FLOAT_EQ(branch[0].z, 0);
    EXPECT_FLOAT_EQ(branch[1].x, 2.2f);
    EXPECT_EQ(edit->m_lines[1]->draws(), 1);
    // It lies about 1 from the branch's end (2.2, 3), so the branch grows and the first route
    // keeps its five points.
    edit->SetTouchResult(true, 2.3f, 4);  // the branch's end is nearest now
    EXPECT_EQ(points(1).size(), 3u);
    EXPECT_EQ(points(0).size(), 5u);

    // A route whose line is gone is forgotten; the edit's lines go with it.
    SceneObject* first = edit->m_lines[0]->sceneObject();
    engine->world().destroy(first);
    engine->step(0.02);
    // The next touch is what drops the lost route. The point then joins the remaining branch
    // instead of opening a second line.
    edit->SetTouchResult(true, 0, 0);
    EXPECT_EQ(edit->m_lines.size(), 1u);
    SceneObject* remaining = edit->m_lines[0]->sceneObject();
    engine->world().destroy(edit->sceneObject());
    engine->step(0.02);
    EXPECT_FALSE(ScreenLine::find("line1")) << "destroyed with the element";
    (void)remaining;
}

TEST_F(TouchGridTest, ThePanelLogsAMissingCameraAndHooksItsEdit) {
    start("1080", "1920");
    // Added to the object that already carries the edit, which the panel has to find without being
    // given it.
    auto* panel = edit->sceneObject()->addComponent<TouchGridPanel>();
    panel->SetCamera(nullptr);
    EXPECT_TRUE(log.contains("TouchGridPanel SetCamera is null"));
    EXPECT_EQ(panel->m_edit.get(), edit);
    EXPECT_TRUE(panel->UseOneLine());
    panel->SetUseOneLine(false);
    EXPECT_FALSE(edit->UseOneLine);
    // The panel passes the point on, so the line appears in the edit's own list.
    panel->SetTouchResult(true, 1, 1);
    EXPECT_EQ(edit->m_lines.size(), 1u);
    // Without a script function touches reach nobody.
    PointerEventData press = at(540, 960);
    // No check follows: press and release have only to run through with no function set.
    edit->onPointerDown(press);
    PointerEventData up = at(540, 960);
    edit->onPointerUp(up);
}

}  // namespace
}  // namespace fern::host::test
