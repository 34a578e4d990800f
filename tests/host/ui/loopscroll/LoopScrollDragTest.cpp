#include <memory>
#include <vector>

#include "LoopScrollTestSupport.h"
#include "engine/input/EventSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace fern::host::test {
namespace {

struct DragCase {
    ListDirType dir;
    // Where the press lands on the 1000 x 500 screen, and the way the finger goes to bring later entries in.
    Vector2 press;
    Vector2 forward;
};

// The list on an overlay canvas, centred on the screen, with an image under it to catch the pointer: the
// finger goes through the event system, which hands the drag to the scroll view, as on a phone.
class LoopScrollDragTest : public LoopScrollTest, public ::testing::WithParamInterface<DragCase> {
protected:
    void SetUp() override {
        LoopScrollTest::SetUp();
        events = std::make_unique<EventSystem>(*engine);
        listParent = SceneObject::create("Canvas", true);
        listParent->addComponent<Canvas>();
    }
    void TearDown() override {
        events.reset();
        LoopScrollTest::TearDown();
    }

    // The finger moves to `at`; the frame delivers it and the list updates in the same frame.
    void moveTo(Vector2 at) {
        events->pointerMove(0, at);
        frame();
    }
    void frame() {
        stepAndCheck(1.0 / 60.0);
        for (const Fill& f : fills)
            filledDuringDrag.push_back(f.index);
    }

    std::unique_ptr<EventSystem> events;
    std::vector<int> filledDuringDrag;
};

TEST_P(LoopScrollDragTest, DraggingTheScrollViewFillsTheRowsThatComeIntoRange) {
    const DragCase& c = GetParam();
    makeList(c.dir, 500, 100, 2);
    root->addComponent<Image>();
    list->InitList(50, recorder());
    step();
    ASSERT_EQ(shownIndexes(), range(0, 7));

    events->pointerDown(0, c.press);
    frame();
    // Past the drag threshold: the drag begins here and the content follows from this point on.
    Vector2 at = c.press + c.forward * 15.0f;
    moveTo(at);
    if (HasFatalFailure()) return;
    for (int k = 0; k < 10; ++k) {
        at = at + c.forward * 30.0f;
        moveTo(at);
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(list->curI(), 3);
    for (int k = 0; k < 4; ++k) {
        at = at - c.forward * 30.0f;
        moveTo(at);
        if (HasFatalFailure()) return;
    }
    events->pointerUp(0, at);
    frame();

    const Vector2 along = list->isVertList() ? Vector2{0, 1} : Vector2{-1, 0};
    EXPECT_EQ(content->anchoredPosition(), along * 180.0f) << "the scroll view moved the content";
    // 7, 8 and 9 came in on the way forward, 0 left and came back on the way back.
    EXPECT_EQ(filledDuringDrag, (std::vector<int>{7, 8, 9, 0}));
    EXPECT_EQ(copies(), 10);
}

TEST_P(LoopScrollDragTest, DraggingToAndFroWithinOneRowFillsNothing) {
    const DragCase& c = GetParam();
    makeList(c.dir, 500, 100, 2);
    root->addComponent<Image>();
    list->InitList(50, recorder());
    step();
    // Half into the row that shows index 4 first (a horizontal list reads a part row left as the next one).
    const Vector2 along = list->isVertList() ? Vector2{0, 1} : Vector2{-1, 0};
    content->setAnchoredPosition(along * (list->isVertList() ? 450.0f : 350.0f));
    frame();
    ASSERT_EQ(list->curI(), 4);
    filledDuringDrag.clear();

    events->pointerDown(0, c.press);
    frame();
    Vector2 at = c.press + c.forward * 15.0f;
    moveTo(at);
    for (float shift : {40.0f, -80.0f, 60.0f, -30.0f, -35.0f}) {
        at = at + c.forward * shift;
        moveTo(at);
        if (HasFatalFailure()) return;
    }
    events->pointerUp(0, at);
    frame();
    EXPECT_TRUE(filledDuringDrag.empty());
    EXPECT_EQ(list->curI(), 4);
}

INSTANTIATE_TEST_SUITE_P(Axes, LoopScrollDragTest,
                         ::testing::Values(DragCase{ListDirType::TopToBottom, {500, 60}, {0, 1}},
                                           DragCase{ListDirType::RightToLeft, {700, 250}, {-1, 0}}),
                         ByDirection());

}  // namespace
}  // namespace fern::host::test
