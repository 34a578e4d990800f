/*
 * Checks which rows a LoopScroll fills, keeps and reuses as its content moves, and where its
 * copies and jumps end up. A test builds a list with makeList or standardList, moves the content
 * and steps a frame, since items change during the step and not when the position is set. The Lua
 * recorder adds each fill to `fills`, which grows until it is cleared, so tests clear it to look
 * at one move alone. The parameterised tests repeat this over directions, step lengths and jump
 * targets.
 */
#include <set>
#include <string>
#include <vector>

#include "LoopScrollTestSupport.h"

namespace fern::host::test {
namespace {

// The range runs from the first visible index minus the spares, cut off at 0, to that index plus
// visible rows plus spares, end excluded. Here 500 / 100 gives 5 visible rows, and 0 + 5 + 2 makes
// the end 7, so rows 0 to 6 are filled.
TEST_F(LoopScrollTest, InitialFillMakesTheVisibleAndSpareItemsAndSizesTheContent) {
    standardList(50);
    EXPECT_FALSE(templ->activeSelf()) << "the template itself is never shown";
    // The scroll axis and item size are already settled before the first frame; the copies need
    // the step.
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
        // Offsets are negative because y points up and rows go down from the content's top: row 3
        // sits at -300.
        EXPECT_EQ(f.rt->anchoredPosition(), Vector2(0.0f, -100.0f * static_cast<float>(f.index)));
    }
}

TEST_F(LoopScrollTest, ScrollingByManyRowsRecyclesTheOldItemsAndFillsEachNewIndexOnce) {
    standardList(50);
    step();
    // Keeps references to the seven items themselves, so that their new indexes can be read after
    // they have been recycled.
    std::vector<Ref<LoopScrollItem>> before = list->itemList();
    fills.clear();

    content->setAnchoredPosition({0, 1000});
    step();
    // 1000 / 100 makes row 10 the first visible one: the range starts at 10 - 2 = 8 and ends
    // before 10 + 5 + 2 = 17. Rows 0 to 6 all lie outside it, so their seven items are reused for
    // the nine rows needed.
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
    // All four positions divide by 100 to a floor of 0, so the first index stays and no fill may
    // happen, even at 99.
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
    // Now the first index is 3 and the range 1 to 9, so row 0 is the first to drop out. At 250 the
    // start was still cut off at 0.
    content->setAnchoredPosition({0, 320});
    // Must be looked up before the step, because afterwards no item shows row 0.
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
    // The first index goes from 10 to 9, giving a range of 7 to 15. Row 16 equals the end index
    // and is kept, so ten items are in use for a while instead of nine.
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
    // The path covers both ends and long leaps. At 6000 the range would start at 58, past the last
    // row, so no items are left and the inner loop has nothing to check.
    for (float y : {4500.0f, 4550.0f, 0.0f, 2345.0f, 6000.0f, -80.0f}) {
        content->setAnchoredPosition({0, y});
        step();
        std::vector<int> shown = shownIndexes();
        // A set drops duplicates, so equal sizes mean that no row is held by two items.
        EXPECT_EQ(std::set<int>(shown.begin(), shown.end()).size(), shown.size()) << "at " << y;
        EXPECT_LE(shown.size(), 10u) << "at " << y;
        for (int index : shown) {
            EXPECT_GE(index, list->startI());
            // endI is limited to the count, so near the bottom it is 50 while the last valid index
            // is 49.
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
    // Entries further right come in when the content moves left, hence the negative x.
    content->setAnchoredPosition({-250, 0});
    step();
    // Rounding differs from vertical lists: 250 along x gives first index 3, where 250 along y
    // gives 2. The range is therefore 2 to 8.
    EXPECT_EQ(list->curI(), 3) << "minus floor(-2.5)";
    EXPECT_EQ(filledIndexes(), (std::vector<int>{6, 7, 8}));
    EXPECT_EQ(shownIndexes(), range(2, 9));
    // Items 1 and 0 were pooled in that order, so they take rows 6 and 7, and row 8 needs a new
    // copy.
    EXPECT_EQ(before[1]->m_dataIndex, 6);
    EXPECT_EQ(before[0]->m_dataIndex, 7);
    EXPECT_EQ(copies(), 7);
}

// `step` is the distance the content moves per frame. The direction field must be called `dir`,
// because ByDirection reads it to name the cases.
struct SweepCase {
    ListDirType dir;
    float step;
};

class LoopScrollSweepTest : public LoopScrollTest, public ::testing::WithParamInterface<SweepCase> {};

// Forward past the last entry and back past the first, a frame per step: every frame is checked against the
// list's rules (each index filled once each time it gets an item, nothing while the first index stays).
TEST_P(LoopScrollSweepTest, EveryFrameFillsExactlyTheIndexesThatCameIntoRange) {
    const SweepCase& c = GetParam();
    makeList(c.dir, 500, 100, 2);
    list->InitList(50, recorder());
    step();
    ASSERT_EQ(shownIndexes(), range(0, 7));
    // The content moves up in a vertical list and left in a horizontal one to bring later entries in.
    const Vector2 along = list->isVertList() ? Vector2{0, 1} : Vector2{-1, 0};
    // 5400 lies past the 5000 long content and -300 before its start, so both overshoots are swept
    // as well.
    std::vector<float> path;
    for (float d = c.step; d < 5400; d += c.step)
        path.push_back(d);
    for (float d = 5400; d > -300; d -= c.step)
        path.push_back(d);
    int filled = 0;
    for (float d : path) {
        content->setAnchoredPosition(along * d);
        stepAndCheck();
        // A failed ASSERT in stepAndCheck returns from that function alone; without this line the
        // sweep would go on and repeat the failure each frame.
        if (HasFatalFailure()) return;
        filled += static_cast<int>(fills.size());
    }
    // Steps shorter than the range move it without gaps: each entry comes in once on the way there (the
    // first seven were filled at the start) and once on the way back.
    if (c.step < 900) {
        // The limit of 900 is the nine rows of a full range, 5 + 2 * 2. All fifty come in on the
        // way back because at 5400 the range starts at 52 and the list has emptied.
        EXPECT_EQ(filled, 43 + 50);
    }
    EXPECT_LE(copies(), list->itemShowNums() + 2 * 2 + 1);
}

// 37 and 64 are less than a row, 100 is exactly one, 250 ends between rows, and 1300 leaps over a
// whole range.
INSTANTIATE_TEST_SUITE_P(
    Steps, LoopScrollSweepTest,
    ::testing::Values(SweepCase{ListDirType::TopToBottom, 37}, SweepCase{ListDirType::TopToBottom, 100},
                      SweepCase{ListDirType::TopToBottom, 1300}, SweepCase{ListDirType::BottomToTop, 64},
                      SweepCase{ListDirType::LeftToRight, 37}, SweepCase{ListDirType::LeftToRight, 250},
                      SweepCase{ListDirType::RightToLeft, 100}, SweepCase{ListDirType::RightToLeft, 1300}),
    ByDirection());

// The pivot and anchors are those expected on a copy; `second` is the position expected for the
// copy of index 1.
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
    // Three rows fit the view without spares. This has to be an ASSERT, since the lines below
    // index into `fills`.
    ASSERT_EQ(fills.size(), 3u);
    RectTransform* first = fills[0].rt.get();
    EXPECT_EQ(first->pivot(), c.pivot);
    EXPECT_EQ(first->anchorMin(), c.anchorMin);
    EXPECT_EQ(first->anchorMax(), c.anchorMax);
    EXPECT_EQ(first->localScale(), Vector3::one());
    // The expected step depends on the axis alone: both vertical directions give -100 on y, both
    // horizontal ones 100 on x.
    EXPECT_EQ(fills[1].rt->anchoredPosition(), c.second);
    EXPECT_EQ(templ->rectTransform()->pivot(), Vector2(0.5f, 0.5f)) << "the template keeps its own values";
}

INSTANTIATE_TEST_SUITE_P(
    Directions, LoopScrollDirectionTest,
    ::testing::Values(DirectionCase{ListDirType::TopToBottom, {0.5f, 1}, {0, 1}, {1, 1}, {0, -100}},
                      DirectionCase{ListDirType::BottomToTop, {0.5f, 0}, {0, 0}, {1, 0}, {0, -100}},
                      DirectionCase{ListDirType::LeftToRight, {0, 0.5f}, {0, 0}, {0, 1}, {100, 0}},
                      DirectionCase{ListDirType::RightToLeft, {1, 0.5f}, {1, 0}, {1, 1}, {100, 0}}),
    ByDirection());

// `to` is the movement expected from the starting position, not an absolute position.
struct ScrollToCase {
    ListDirType dir;
    int count;
    int index;
    Vector2 to;
};

class LoopScrollScrollToTest : public LoopScrollTest, public ::testing::WithParamInterface<ScrollToCase> {};

// The index is limited to 0 and count - 1, and the upper limit wins: 60 of 50 goes to row 49 at
// 4900, while a count of 0 gives index -1 and so -100 on y, or 100 on x.
TEST_P(LoopScrollScrollToTest, JumpsPutTheClampedIndexAtTheStartEdgeAndTellTheScrollView) {
    const ScrollToCase& c = GetParam();
    makeList(c.dir, 500, 100, 2);
    list->InitList(c.count, recorder());
    step();
    int heard = 0;
    scroll->onValueChanged().addListener([&heard](Vector2) { ++heard; });
    // Off the list's axis the content stays where it is.
    const Vector2 start = list->isVertList() ? Vector2{12, 0} : Vector2{0, 12};
    content->setAnchoredPosition(start);
    list->SetScrollTo(c.index);
    EXPECT_EQ(content->anchoredPosition(), start + c.to);
    // The listener hears the jump without a frame being stepped, and hears nothing when the
    // content is already in place.
    EXPECT_EQ(heard, c.to == Vector2{} ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Indexes, LoopScrollScrollToTest,
                         ::testing::Values(ScrollToCase{ListDirType::TopToBottom, 50, 7, {0, 700}},
                                           ScrollToCase{ListDirType::TopToBottom, 50, 60, {0, 4900}},
                                           ScrollToCase{ListDirType::TopToBottom, 50, -3, {0, 0}},
                                           ScrollToCase{ListDirType::BottomToTop, 50, 49, {0, 4900}},
                                           ScrollToCase{ListDirType::TopToBottom, 0, 3, {0, -100}},
                                           ScrollToCase{ListDirType::LeftToRight, 20, 5, {-500, 0}},
                                           ScrollToCase{ListDirType::RightToLeft, 20, 25, {-1900, 0}},
                                           ScrollToCase{ListDirType::LeftToRight, 20, -1, {0, 0}},
                                           ScrollToCase{ListDirType::RightToLeft, 0, 0, {100, 0}}),
                         ByDirection());

TEST_F(LoopScrollTest, DelayedJumpsWaitForGameTime) {
    standardList(50);
    // Quarter and half seconds are exact in binary, so two steps add up to precisely the 0.5
    // delay.
    step(0.25);
    list->SetScrollTo(3, 0.5f);
    step(0.25);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0.0f);
    step(0.25);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 300.0f);

    // Passing a delay, even zero, differs from leaving it out: without one the content moves
    // inside the call.
    list->SetScrollTo(8, 0.0f);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 300.0f) << "a zero delay still waits for the next frame";
    step();
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 800.0f);

    engine->time().setTimeScale(0.0f);
    // The one second step adds no game time at scale 0, so the full 0.25 is still to wait once the
    // scale is back at 1.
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
    // InitList sizes the content at once, 4 * 100, but the copies wait for the next step.
    EXPECT_FLOAT_EQ(content->rect().height, 400.0f);
    step();
    EXPECT_EQ(filledIndexes(), range(0, 4));
    EXPECT_EQ(list->startI(), 0);
    // The end would be 0 + 5 + 2 = 7 and is cut to the count, so fewer copies are made than the
    // view could show.
    EXPECT_EQ(list->endI(), 4);
}

}  // namespace
}  // namespace fern::host::test
