/*
 * Builds a shop list from a JSON template and checks that fields, object references and list
 * behaviour come out as the text describes. The text is parsed into a Template, instantiated as an
 * inactive object, given its count and Lua recorder, then activated, and one frame fills the
 * items. The live object is cloned last, to see that its references stay inside the copy.
 */
#include <memory>
#include <string>

#include "LoopScrollTestSupport.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Template.h"

namespace fern::host::test {
namespace {

// A shop list as the UI templates describe it: scroll view, viewport, content, and the row template inside.
constexpr const char* kShopList = R"({"format": 1, "objects": [
    {"name": "Shop", "active": false, "components": [
        {"type": "RectTransform", "sizeDelta": [400, 120]},
        {"type": "ScrollRect", "content": {"ref": "Viewport/Content"}, "viewport": {"ref": "Viewport"},
         "vertical": true, "horizontal": true},
        {"type": "LoopScrollView.LoopScroll", "m_dirType": "LeftToRight", "m_itemBuffNum": 1,
         "m_pfbItem": {"ref": "Viewport/Content/Cell"}, "m_content": {"ref": "Viewport/Content"},
         "m_viewport": {"ref": "Viewport"}}],
     "children": [
        {"name": "Viewport", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
         "children": [
            {"name": "Content", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5],
                 "sizeDelta": [0, 0]}],
             "children": [
                {"name": "Cell", "components": [
                    {"type": "RectTransform", "sizeDelta": [80, 0], "anchorMin": [0.5, 0], "anchorMax": [0.5, 1]},
                    {"type": "LoopScrollView.LoopScrollItem", "m_rt": {"ref": "."}}]}]}]}]}]})";

TEST_F(LoopScrollTest, TemplatesCreateAndFillTheListAndItsItems) {
    std::string error;
    std::unique_ptr<Template> tmpl = Template::parse(kShopList, "shop", "shop.template.json", error);
    ASSERT_TRUE(tmpl) << error;
    SceneObject* shop = instantiate(*tmpl, nullptr, &error);
    ASSERT_NE(shop, nullptr) << error;
    auto* shopList = shop->getComponent<LoopScroll>();
    ASSERT_NE(shopList, nullptr);
    EXPECT_EQ(shopList->m_dirType, ListDirType::LeftToRight);
    EXPECT_EQ(shopList->m_itemBuffNum, 1);
    // A `ref` path starts at the object holding the component, so the same path looked up from the
    // new shop must lead to what the field points at.
    SceneObject* cell = shop->transform()->find("Viewport/Content/Cell")->sceneObject();
    EXPECT_EQ(shopList->m_pfbItem.get(), cell);
    EXPECT_EQ(shopList->m_viewport.get(), shop->transform()->find("Viewport"));

    // The shop is still inactive here, so count and recorder are in place before its first active
    // frame.
    shopList->InitList(12, recorder());
    shop->setActive(true);
    auto* shopScroll = shop->getComponent<ScrollRect>();
    // The template switches both axes on; a LeftToRight list keeps just the horizontal one.
    EXPECT_FALSE(shopScroll->vertical());
    EXPECT_TRUE(shopScroll->horizontal());
    step();
    EXPECT_EQ(shopList->itemShowNums(), 5) << "400 / 80";
    // From index 0, five visible items and one spare end the range before 6, while the content is
    // sized for all twelve.
    EXPECT_EQ(filledIndexes(), range(0, 6));
    RectTransform* shopContent = shopList->m_content.get();
    EXPECT_FLOAT_EQ(shopContent->rect().width, 960.0f);
    // Each copy's item points at its own rectangle, not at the template's.
    for (const Fill& f : fills) {
        auto* item = f.rt->sceneObject()->getComponent<LoopScrollItem>();
        EXPECT_EQ(item->m_rt.get(), f.rt.get());
        EXPECT_EQ(f.rt->parent(), shopContent);
    }

    // A clone of the whole list is a list of its own.
    SceneObject* copy = instantiate(*shop);
    auto* copyList = copy->getComponent<LoopScroll>();
    // Two parents up from Content is the list's root; a reference still pointing into the source
    // would lead to `shop` instead.
    EXPECT_EQ(copyList->m_content->sceneObject()->transform()->parent()->parent(), copy->transform());
    EXPECT_EQ(copyList->m_pfbItem->transform()->parent(), copyList->m_content.get());
}

}  // namespace
}  // namespace fern::host::test
