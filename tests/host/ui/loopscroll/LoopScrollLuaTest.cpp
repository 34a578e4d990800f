/*
 * Runs a scroll list that is built, filled and scrolled entirely by script, to check the Lua side
 * of the list classes. Every test first runs kBuildList, which leaves shop, scroll, content, row,
 * list and filled as Lua globals for the later snippets. The fill function appends to filled
 * during step(), so a test empties that table, acts, steps and then compares the joined text.
 */
#include <string>

#include "LoopScrollTestSupport.h"

namespace fern::host::test {
namespace {

// A list put together by a script: rows of 80 in a 400-high view with one spare row, 30 entries.
constexpr const char* kBuildList = R"(
    local function ui(name, parent)
        local o = SceneObject.new(name)
        o:AddComponent("RectTransform")
        if parent then o.transform:SetParent(parent.transform, false) end
        return o
    end
    shop = ui("Shop")
    shop:SetActive(false)
    shop.transform.sizeDelta = Vector2.new(300, 400)
    scroll = shop:AddComponent("ScrollRect")
    content = ui("Content", shop)
    content.transform.anchorMin = Vector2.new(0, 1)
    content.transform.anchorMax = Vector2.new(1, 1)
    content.transform.pivot = Vector2.new(0.5, 1)
    content.transform.sizeDelta = Vector2.new(0, 0)
    scroll.content = content.transform
    row = ui("Row", content)
    row.transform.sizeDelta = Vector2.new(0, 80)
    row:AddComponent("LoopScrollView.LoopScrollItem")

    list = shop:AddComponent("LoopScrollView.LoopScroll")
    list.m_dirType = LoopScrollView.ListDirType.TopToBottom
    list.m_pfbItem = row
    list.m_content = content.transform
    list.m_itemBuffNum = 1
    shop:SetActive(true)

    filled = {}
    list:InitList(30, function(index, rt)
        local item = rt.sceneObject:GetComponent("LoopScrollView.LoopScrollItem")
        filled[#filled + 1] = index .. "=" .. rt.sceneObject.name .. "/" .. item.m_dataIndex
    end)
)";

class LoopScrollLuaTest : public LoopScrollTest {
protected:
    // Entries keep the order of the calls. With the function from kBuildList, "3=3/3" means that
    // the item already bore the name and data index of row 3 when it was called.
    std::string filled() { return eval<std::string>("table.concat(filled, ',')"); }
};

TEST_F(LoopScrollLuaTest, ScriptsBuildFillAndScrollAList) {
    run(kBuildList);
    EXPECT_TRUE(eval<bool>("list.RT == shop.transform"));
    EXPECT_TRUE(eval<bool>("list.m_pfbItem == row and list.m_content == content.transform"));
    // The script sets none of these three itself: the list hides its template and holds the scroll
    // view to the axis of its direction.
    EXPECT_TRUE(eval<bool>("not row.activeSelf and scroll.vertical and not scroll.horizontal"));
    step();
    // A 400-high view holds 400 / 80 = 5 rows, and one spare row makes six.
    EXPECT_EQ(filled(), "0=0/0,1=1/1,2=2/2,3=3/3,4=4/4,5=5/5");
    EXPECT_FLOAT_EQ(eval<float>("content.transform.rect.height"), 2400.0f);

    run("filled = {} list:SetScrollTo(10)");
    // Without a duration the jump is immediate: 10 x 80 = 800, before any step.
    EXPECT_FLOAT_EQ(eval<float>("content.transform.anchoredPosition.y"), 800.0f);
    step();
    // Rows 10 to 14 are in view, with one spare row on each side.
    EXPECT_EQ(filled(), "9=9/9,10=10/10,11=11/11,12=12/12,13=13/13,14=14/14,15=15/15");

    run("filled = {} list:SetScrollTo(0, 0.5)");
    step(0.25);
    // The first step leaves the position alone; the half second is used up by the two steps after
    // it.
    EXPECT_FLOAT_EQ(eval<float>("content.transform.anchoredPosition.y"), 800.0f);
    step(0.25);
    step(0.25);
    EXPECT_FLOAT_EQ(eval<float>("content.transform.anchoredPosition.y"), 0.0f);
    step();
    // Only the rows at the target are filled, not those passed on the way.
    EXPECT_EQ(filled(), "0=0/0,1=1/1,2=2/2,3=3/3,4=4/4,5=5/5");
}

TEST_F(LoopScrollLuaTest, SettingsAreReadableAndWritableAndTheEnumHasItsValues) {
    run(kBuildList);
    EXPECT_EQ(
        eval<std::string>("table.concat({LoopScrollView.ListDirType.TopToBottom, "
                          "LoopScrollView.ListDirType.BottomToTop, LoopScrollView.ListDirType.LeftToRight, "
                          "LoopScrollView.ListDirType.RightToLeft}, ',')"),
        "0,1,2,3");
    EXPECT_EQ(eval<int>("list.m_itemBuffNum"), 1);
    run("list.m_itemBuffNum = 3 list.m_dirType = LoopScrollView.ListDirType.RightToLeft");
    EXPECT_EQ(eval<int>("list.m_itemBuffNum"), 3);
    EXPECT_EQ(eval<int>("list.m_dirType"), 3);
    // A number outside the enum is refused when written: the field keeps its 3 and a warning is
    // logged.
    run("list.m_dirType = 7");
    EXPECT_EQ(eval<int>("list.m_dirType"), 3) << "not a direction";
    EXPECT_TRUE(log.contains(LogLevel::Warning, "7 is no ListDirType"));
    run("list.m_viewport = shop.transform");
    EXPECT_TRUE(eval<bool>("list.m_viewport == shop.transform"));
}

TEST_F(LoopScrollLuaTest, RemovingTheFillFunctionAndDisposingFromScript) {
    run(kBuildList);
    step();
    run(R"(
        filled = {}
        list:RemoveRenderItem()
        list:SetScrollTo(3)
    )");
    // At 3 x 80 = 240 rows 2 to 8 are placed, so 6, 7 and 8 come in without a function to fill
    // them.
    step();
    EXPECT_EQ(filled(), "");
    run(R"(
        list:SetRenderItem(function(index, rt) filled[#filled + 1] = "again " .. index end)
        list:SetScrollTo(4)
    )");
    step();
    // Row 4 at the top places rows 3 to 9. Only 9 is new; rows 6 to 8 are not filled late by the
    // new function.
    EXPECT_EQ(filled(), "again 9");
    run("list:Dispose() list:SetScrollTo(20)");
    step();
    // The position is still 4 x 80 from before: after Dispose, SetScrollTo moves nothing.
    EXPECT_FLOAT_EQ(eval<float>("content.transform.anchoredPosition.y"), 320.0f);
    EXPECT_EQ(eval<int>("content.transform.childCount"), 8) << "the template and seven rows, inactive now";
    // Child 0 is the template, so child 1 is the first of the rows.
    EXPECT_FALSE(eval<bool>("content.transform:GetChild(1).sceneObject.activeSelf"));
    EXPECT_TRUE(log.errors().empty());
}

}  // namespace
}  // namespace fern::host::test
