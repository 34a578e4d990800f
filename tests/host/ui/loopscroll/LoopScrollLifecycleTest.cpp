/*
 * Takes a recycling scroll list through changes of its entry count, its fill function and its
 * lifetime, including changes made from inside a fill call. InitList applies a smaller count at
 * once, but rows are filled during step(), so the tests step before they look at what was filled.
 * Items move between itemList, the rows now placed, and poolList, the spare ones. The recorder()
 * function writes to fills, which tests clear to isolate the next phase.
 */
#include <string>
#include <vector>

#include "LoopScrollTestSupport.h"
#include "engine/core/World.h"

namespace fern::host::test {
namespace {

TEST_F(LoopScrollTest, ShrinkingToNothingPoolsEveryItemAndGrowingBringsThemBack) {
    standardList(50);
    step();
    std::vector<Ref<LoopScrollItem>> made = list->itemList();
    fills.clear();

    list->InitList(0, recorder());
    EXPECT_TRUE(list->itemList().empty());
    // All seven items are pooled inside InitList, before any update runs, and are switched off
    // rather than destroyed.
    EXPECT_EQ(list->poolList().size(), 7u);
    for (const Ref<LoopScrollItem>& item : made)
        EXPECT_FALSE(item->sceneObject()->activeSelf());
    EXPECT_FLOAT_EQ(content->rect().height, 0.0f);
    step();
    EXPECT_TRUE(fills.empty());

    list->InitList(3, recorder());
    step();
    // A pooled item does not count as filled, so rows 0 to 2 are filled again although their items
    // existed before.
    EXPECT_EQ(filledIndexes(), range(0, 3));
    EXPECT_EQ(copies(), 7) << "the pooled items are reused";
    for (const Ref<LoopScrollItem>& item : list->itemList())
        EXPECT_TRUE(item->sceneObject()->activeSelf());

    // Growing without a scroll: the new rows show up, the old ones keep their content.
    fills.clear();
    list->InitList(50, recorder());
    step();
    // Rows 0 to 2 are still placed, so only 3 to 6 need a fill.
    EXPECT_EQ(filledIndexes(), range(3, 7));
    EXPECT_EQ(shownIndexes(), range(0, 7));
    EXPECT_FLOAT_EQ(content->rect().height, 5000.0f);
}

TEST_F(LoopScrollTest, ShrinkingKeepsTheRowsThatStillExistUntouched) {
    standardList(50);
    step();
    fills.clear();
    list->InitList(4, recorder());
    EXPECT_EQ(shownIndexes(), range(0, 4));
    // Rows 4, 5 and 6 no longer exist and their three items go to the pool.
    EXPECT_EQ(list->poolList().size(), 3u);
    step();
    EXPECT_TRUE(fills.empty());
    // endI is one past the last placed row: rows 0 to 3 give 4.
    EXPECT_EQ(list->endI(), 4);
}

TEST_F(LoopScrollTest, ANewFillFunctionReplacesTheOldOneWithoutARefill) {
    run("other = {} function otherFill(i, rt) other[#other + 1] = i end");
    standardList(50);
    step();
    // Holding this copy does not keep the function alive, so it can tell when the list lets go.
    lua::LuaFunctionRef first = list->handleNode()->handle();
    ASSERT_TRUE(first.isAlive());
    fills.clear();

    list->InitList(50, eval<lua::LuaFunctionRef>("otherFill"));
    EXPECT_FALSE(first.isAlive()) << "the old function is released";
    step();
    EXPECT_EQ(eval<int>("#other"), 0) << "rows that still exist are not filled again";
    // Rows are 100 high, so 200 puts rows 2 to 6 in view. The two spare rows after them, 7 and 8,
    // are the newcomers.
    content->setAnchoredPosition({0, 200});
    step();
    EXPECT_EQ(eval<std::string>("table.concat(other, ',')"), "7,8");
    EXPECT_TRUE(fills.empty());

    list->RemoveRenderItem();
    content->setAnchoredPosition({0, 300});
    step();
    EXPECT_EQ(eval<int>("#other"), 2) << "no function, no calls";
    // At 300 rows 3 to 7 are in view, and two spare rows on either side make it 1 to 9. Row 9 has
    // an item that was never filled.
    EXPECT_EQ(shownIndexes(), range(1, 10)) << "the items still follow the scroll";

    list->SetRenderItem(recorder());
    lua::LuaFunctionRef registered = list->handleNode()->handle();
    // Unlike InitList, SetRenderItem does not replace a registered function; RemoveRenderItem has
    // to come first.
    list->SetRenderItem(eval<lua::LuaFunctionRef>("otherFill"));
    EXPECT_TRUE(list->handleNode()->handle() == registered) << "refused while one is registered";
}

TEST_F(LoopScrollTest, DisposeLetsGoOfEverythingButLeavesTheItemsInPlace) {
    standardList(50);
    step();
    lua::LuaFunctionRef fill = list->handleNode()->handle();
    std::vector<Ref<LoopScrollItem>> made = list->itemList();
    fills.clear();

    list->Dispose();
    EXPECT_FALSE(fill.isAlive());
    EXPECT_TRUE(list->itemList().empty());
    EXPECT_TRUE(list->poolList().empty());
    EXPECT_EQ(list->scrollRect(), nullptr);
    EXPECT_FALSE(list->m_content);
    EXPECT_FALSE(list->m_viewport);
    for (const Ref<LoopScrollItem>& item : made) {
        // The item objects outlive Dispose: the list drops its references and switches them off.
        ASSERT_TRUE(item.alive());
        EXPECT_FALSE(item->sceneObject()->activeSelf());
    }

    list->SetScrollTo(20);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0.0f) << "no scroll view any more";
    content->setAnchoredPosition({0, 1000});
    step();
    step();
    EXPECT_TRUE(fills.empty());
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(LoopScrollTest, DestroyingTheListReleasesItsFillFunction) {
    standardList(50);
    step();
    lua::LuaFunctionRef fill = list->handleNode()->handle();
    engine->world().destroy(root);
    step();
    EXPECT_FALSE(fill.isAlive());
}

TEST_F(LoopScrollTest, ATemplateWithoutItemComponentIsReportedOnceAndTheListStops) {
    // The last argument leaves the item component off the template.
    makeList(ListDirType::TopToBottom, 500, 100, 2, false);
    list->InitList(50, recorder());
    step();
    step();
    content->setAnchoredPosition({0, 1000});
    step();
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].text.find("'Item' has no LoopScrollItem"), std::string::npos)
        << log.errors()[0].text;
    EXPECT_TRUE(fills.empty());
    EXPECT_EQ(copies(), 0) << "the unusable copy is gone";
    // The failure stops further updates, so two more steps and a scroll add no second error.
    EXPECT_FALSE(list->isUpdateList());
}

TEST_F(LoopScrollTest, AListWithoutTemplateSaysSoOnceItNeedsItems) {
    makeList(ListDirType::TopToBottom, 500, 100, 2);
    step();
    EXPECT_TRUE(log.errors().empty()) << "no entries, no items needed";
    list->m_pfbItem = nullptr;
    LoopScroll* empty = root->addComponent<LoopScroll>();
    empty->m_content = content;
    // This second list on the same object has content but no template. Five entries make it need
    // one, and two steps still give a single error.
    empty->InitList(5, recorder());
    step();
    step();
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].text.find("no item template"), std::string::npos) << log.errors()[0].text;
    EXPECT_TRUE(fills.empty());
}

TEST_F(LoopScrollTest, AFailingFillIsLoggedAndTheOtherRowsAreStillFilled) {
    makeList(ListDirType::TopToBottom, 500, 100, 2);
    list->InitList(50, eval<lua::LuaFunctionRef>(
                           "function(i, rt) if i == 2 then error('bad row') end recordFill(i, rt) end"));
    step();
    // Row 2 raises its error before recordFill runs, so it is missing here, yet its item stays
    // placed.
    EXPECT_EQ(filledIndexes(), (std::vector<int>{0, 1, 3, 4, 5, 6}));
    EXPECT_TRUE(log.contains("bad row"));
    EXPECT_EQ(shownIndexes(), range(0, 7));
}

TEST_F(LoopScrollTest, AFillFunctionMayReinitialiseTheList) {
    makeList(ListDirType::TopToBottom, 500, 100, 2);
    publish("list", list);
    run("first = {} function firstFill(i, rt) first[#first + 1] = i if i == 1 then list:InitList(20, "
        "recordFill) end end");
    list->InitList(50, eval<lua::LuaFunctionRef>("firstFill"));
    lua::LuaFunctionRef firstFill = list->handleNode()->handle();
    step();
    // The call for row 1 swaps the function, which ends the pass: the old function never sees row
    // 2.
    EXPECT_EQ(eval<std::string>("table.concat(first, ',')"), "0,1");
    EXPECT_FALSE(firstFill.isAlive()) << "released once its call returned";
    // Rows 0 and 1 count as filled by the old function, so the new one starts at 2.
    EXPECT_EQ(filledIndexes(), range(2, 7)) << "the next update carries on with the new function";
    EXPECT_FLOAT_EQ(content->rect().height, 2000.0f);
    content->setAnchoredPosition({0, 100});
    step();
    // The record was not cleared: 2 to 6 come from before, and the scroll by one row adds 7.
    EXPECT_EQ(filledIndexes(), range(2, 8));
}

TEST_F(LoopScrollTest, AFillFunctionMayDestroyTheListAtOnce) {
    makeList(ListDirType::TopToBottom, 500, 100, 2);
    publish("listObject", root);
    list->InitList(50, eval<lua::LuaFunctionRef>("function(i, rt) recordFill(i, rt) if i == 3 then "
                                                 "SceneObject.DestroyImmediate(listObject) end end"));
    step();
    step();
    // Row 3 is recorded before its call destroys the list, and rows 4 to 6 are never reached. The
    // second step shows that nothing goes on afterwards.
    EXPECT_EQ(filledIndexes(), range(0, 4));
    EXPECT_EQ(SceneObject::find("List"), nullptr);
}

TEST_F(LoopScrollTest, ItemsDestroyedByScriptsAreForgottenAndReplaced) {
    standardList(50);
    step();
    LoopScrollItem* row3 = itemShowing(3);
    engine->world().destroy(row3->sceneObject());
    step();
    content->setAnchoredPosition({0, 100});
    fills.clear();
    step();
    // Row 3 gets a new item and a fill in the update after the scroll; row 7 is there because the
    // view moved one row on.
    EXPECT_EQ(filledIndexes(), (std::vector<int>{3, 7}));
    EXPECT_EQ(shownIndexes(), range(0, 8));
}

TEST_F(LoopScrollTest, ANegativeCountCountsAsNone) {
    standardList(-5);
    step();
    EXPECT_EQ(list->itemTotalDataNum(), 0);
    EXPECT_TRUE(fills.empty());
    EXPECT_FLOAT_EQ(content->rect().height, 0.0f);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "InitList with a count of -5"));
}

}  // namespace
}  // namespace fern::host::test
