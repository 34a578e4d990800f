#include <set>
#include <string>
#include <vector>

#include "LoopScrollTestSupport.h"

namespace fern::host::test {
namespace {

TEST_F(LoopScrollTest, InitialFillMakesTheVisibleAndSpareItemsAndSizesTheContent) {
    standardList(50);
    EXPECT_FALSE(templ->activeSelf()) << "the template itself is never shown";
    EXPECT_TRUE(scroll->vertical());
    EXPECT_FALSE(scroll->horizontal());
    EXPECT_FLOAT_EQ(list->itemSize(), 100.0f);
    step();

    EXPECT_EQ(list->itemShowNums(), 5);
    EXPECT_EQ(filledIndexes(), range(0, 7));
    EXPECT_EQ(shownIndexes(), range(0, 7));
    EXPECT_EQ(copies(), 7);
    EXPECT_FLOAT_EQ(content->rect().height, 5000.0f);
    for (const Fill& f : fills) {
        ASSERT_TRUE(f.rt) << f.index;
        auto* item = f.rt->sceneObject()->getComponent<LoopScrollItem>();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->m_dataIndex, f.index);
        EXPECT_EQ(f.rt->sceneObject()->name(), std::to_string(f.index));
        EXPECT_TRUE(f.rt->sceneObject()->activeSelf());
        EXPECT_EQ(f.rt->parent(), content);
        EXPECT_EQ(f.rt->anchoredPosition(), Vector2(0.0f, -100.0f * static_cast<float>(f.index)));
    }
}

TEST_F(LoopScrollTest, ScrollingByManyRowsRecyclesTheOldItemsAndFillsEachNewIndexOnce) {
    standardList(50);
    step();
    std::vector<Ref<LoopScrollItem>> before = list->itemList();
    fills.clear();

    content->setAnchoredPosition({0, 1000});
    step();
    EXPECT_EQ(list->curI(), 10);
    EXPECT_EQ(list->startI(), 8);
    EXPECT_EQ(list->endI(), 17);
    EXPECT_EQ(filledIndexes(), range(8, 17));
    EXPECT_EQ(shownIndexes(), range(8, 17));
    EXPECT_EQ(copies(), 9) << "seven reused, two more made";
    EXPECT_TRUE(list->poolList().empty());
    // Items went to the pool from the last to the first and come out of it in that order.
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(before[static_cast<size_t>(6 - k)]->m_dataIndex, 8 + k);
    LoopScrollItem* row12 = itemShowing(12);
    ASSERT_NE(row12, nullptr);
    EXPECT_EQ(row12->sceneObject()->name(), "12");
    EXPECT_EQ(row12->RT()->anchoredPosition(), Vector2(0.0f, -1200.0f));
}

TEST_F(LoopScrollTest, ScrollingWithinOneRowFillsNothingAndPartRowsMoveTheRangeOneStep) {
    standardList(50);
    step();
    fills.clear();
    for (float y : {30.0f, 99.0f, 0.0f, 55.0f}) {
        content->setAnchoredPosition({0, y});
        step();
    }
    EXPECT_TRUE(fills.empty());

    // 150 and then 320: less than a row each time, one index further each time.
    content->setAnchoredPosition({0, 150});
    step();
    EXPECT_EQ(filledIndexes(), std::vector<int>{7}) << "range 0..7, nothing left it";
    content->setAnchoredPosition({0, 250});
    step();
    content->setAnchoredPosition({0, 320});
    LoopScrollItem* row0 = itemShowing(0);
    step();
    EXPECT_EQ(filledIndexes(), (std::vector<int>{7, 8, 9}));
    EXPECT_EQ(shownIndexes(), range(1, 10));
    EXPECT_EQ(row0->m_dataIndex, 9) << "row 0 left the range and came back as row 9";
    EXPECT_EQ(copies(), 9);
}

TEST_F(LoopScrollTest, TheItemJustPastTheRangeStaysWhenScrollingBack) {
    standardList(50);
    step();
    content->setAnchoredPosition({0, 1000});
    step();
    fills.clear();
    content->setAnchoredPosition({0, 900});
    step();
    EXPECT_EQ(list->endI(), 16);
    EXPECT_EQ(filledIndexes(), std::vector<int>{7});
    EXPECT_EQ(shownIndexes(), range(7, 17)) << "16 is at the range's end and stays";
    // Never more than the visible rows, the spares on both sides and that one.
    EXPECT_EQ(list->itemList().size(), static_cast<size_t>(list->itemShowNums() + 2 * 2 + 1));
}

TEST_F(LoopScrollTest, ScrollingToTheEndAndBackKeepsEveryRowOnce) {
    standardList(50);
    step();
    for (float y : {4500.0f, 4550.0f, 0.0f, 2345.0f, 6000.0f, -80.0f}) {
        content->setAnchoredPosition({0, y});
        step();
        std::vector<int> shown = shownIndexes();
        EXPECT_EQ(std::set<int>(shown.begin(), shown.end()).size(), shown.size()) << "at " << y;
        EXPECT_LE(shown.size(), 10u) << "at " << y;
        for (int index : shown) {
            EXPECT_GE(index, list->startI());
            EXPECT_LE(index, std::min(list->endI(), 49));
        }
    }
    EXPECT_EQ(shownIndexes(), range(0, 6)) << "-80 reads as row -1: rows 0 to 5";
    EXPECT_LE(copies(), 10);
}

TEST_F(LoopScrollTest, HorizontalListsRunAlongXAndCountTheirRowsFromTheLeft) {
    makeList(ListDirType::LeftToRight, 500, 100, 1);
    list->InitList(20, recorder());
    EXPECT_FALSE(scroll->vertical());
    EXPECT_TRUE(scroll->horizontal());
    step();
    EXPECT_EQ(filledIndexes(), range(0, 6));
    EXPECT_FLOAT_EQ(content->rect().width, 2000.0f);
    EXPECT_EQ(itemShowing(3)->RT()->anchoredPosition(), Vector2(300.0f, 0.0f));

    std::vector<Ref<LoopScrollItem>> before = list->itemList();
    fills.clear();
    content->setAnchoredPosition({-250, 0});
    step();
    EXPECT_EQ(list->curI(), 3) << "minus floor(-2.5)";
    EXPECT_EQ(filledIndexes(), (std::vector<int>{6, 7, 8}));
    EXPECT_EQ(shownIndexes(), range(2, 9));
    EXPECT_EQ(before[1]->m_dataIndex, 6);
    EXPECT_EQ(before[0]->m_dataIndex, 7);
    EXPECT_EQ(copies(), 7);

    list->SetScrollTo(5);
    EXPECT_EQ(content->anchoredPosition(), Vector2(-500.0f, 0.0f));
}

struct DirectionCase {
    ListDirType dir;
    Vector2 pivot, anchorMin, anchorMax, second;
};

class LoopScrollDirectionTest : public LoopScrollTest, public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(LoopScrollDirectionTest, CopiesHangFromTheDirectionsEdgeAndStepAlongTheAxis) {
    const DirectionCase& c = GetParam();
    makeList(c.dir, 500, 100, 0);
    list->InitList(3, recorder());
    step();
    ASSERT_EQ(fills.size(), 3u);
    RectTransform* first = fills[0].rt.get();
    EXPECT_EQ(first->pivot(), c.pivot);
    EXPECT_EQ(first->anchorMin(), c.anchorMin);
    EXPECT_EQ(first->anchorMax(), c.anchorMax);
    EXPECT_EQ(first->localScale(), Vector3::one());
    EXPECT_EQ(fills[1].rt->anchoredPosition(), c.second);
    EXPECT_EQ(templ->rectTransform()->pivot(), Vector2(0.5f, 0.5f)) << "the template keeps its own values";
}

INSTANTIATE_TEST_SUITE_P(
    Directions, LoopScrollDirectionTest,
    ::testing::Values(DirectionCase{ListDirType::TopToBottom, {0.5f, 1}, {0, 1}, {1, 1}, {0, -100}},
                      DirectionCase{ListDirType::BottomToTop, {0.5f, 0}, {0, 0}, {1, 0}, {0, -100}},
                      DirectionCase{ListDirType::LeftToRight, {0, 0.5f}, {0, 0}, {0, 1}, {100, 0}},
                      DirectionCase{ListDirType::RightToLeft, {1, 0.5f}, {1, 0}, {1, 1}, {100, 0}}));

struct ScrollToCase {
    int count;
    int index;
    float y;
};

class LoopScrollScrollToTest : public LoopScrollTest, public ::testing::WithParamInterface<ScrollToCase> {};

TEST_P(LoopScrollScrollToTest, JumpsPutTheClampedIndexAtTheTopAndTellTheScrollView) {
    const ScrollToCase& c = GetParam();
    standardList(c.count);
    step();
    int heard = 0;
    scroll->onValueChanged().addListener([&heard](Vector2) { ++heard; });
    content->setAnchoredPosition({12, 0});
    list->SetScrollTo(c.index);
    EXPECT_EQ(content->anchoredPosition(), Vector2(12.0f, c.y));
    EXPECT_EQ(heard, c.y == 0.0f ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Indexes, LoopScrollScrollToTest,
                         ::testing::Values(ScrollToCase{50, 7, 700}, ScrollToCase{50, 60, 4900},
                                           ScrollToCase{50, -3, 0}, ScrollToCase{50, 49, 4900},
                                           ScrollToCase{0, 3, -100}));

TEST_F(LoopScrollTest, DelayedJumpsWaitForGameTime) {
    standardList(50);
    step(0.25);
    list->SetScrollTo(3, 0.5f);
    step(0.25);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0.0f);
    step(0.25);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 300.0f);

    list->SetScrollTo(8, 0.0f);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 300.0f) << "a zero delay still waits for the next frame";
    step();
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 800.0f);

    engine->time().setTimeScale(0.0f);
    list->SetScrollTo(1, 0.25f);
    step(1.0);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 800.0f) << "game time stands still";
    engine->time().setTimeScale(1.0f);
    step(0.25);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 100.0f);
}

TEST_F(LoopScrollTest, ItemsAppearOnceTheCountArrivesAfterTheFirstFrame) {
    makeList(ListDirType::TopToBottom, 500, 100, 2);
    step();
    step();
    EXPECT_EQ(copies(), 0);
    EXPECT_FALSE(list->isUpdateList());
    list->InitList(4, recorder());
    EXPECT_FLOAT_EQ(content->rect().height, 400.0f);
    step();
    EXPECT_EQ(filledIndexes(), range(0, 4));
    EXPECT_EQ(list->startI(), 0);
    EXPECT_EQ(list->endI(), 4);
}

TEST_F(LoopScrollTest, DraggingTheScrollViewMovesTheRange) {
    standardList(50);
    step();
    fills.clear();
    // The list is a root UI object at the origin: screen pixels are its local units.
    PointerEventData drag;
    drag.position = {0, 0};
    scroll->onBeginDrag(drag);
    list->onBeginDrag(drag);
    drag.position = {0, 250};
    scroll->onDrag(drag);
    list->onDrag(drag);
    scroll->onEndDrag(drag);
    list->onEndDrag(drag);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 250.0f) << "the list leaves the drag to the scroll view";
    step();
    EXPECT_EQ(filledIndexes(), (std::vector<int>{7, 8}));
}

}  // namespace
}  // namespace fern::host::test
