#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/lua/LuaFunctionRef.h"
#include "engine/ui/ScrollRect.h"
#include "host/HostBindings.h"
#include "host/ui/LoopScroll.h"
#include "host/ui/LoopScrollItem.h"
#include "support/RenderedLua.h"

namespace fern::host::test {

using LoopScrollView::ListDirType;
using LoopScrollView::LoopScroll;
using LoopScrollView::LoopScrollItem;

inline const char* dirName(ListDirType dir) {
    switch (dir) {
        case ListDirType::TopToBottom:
            return "TopToBottom";
        case ListDirType::BottomToTop:
            return "BottomToTop";
        case ListDirType::LeftToRight:
            return "LeftToRight";
        case ListDirType::RightToLeft:
            return "RightToLeft";
    }
    return "Unknown";
}

// Names the cases of a parameterised test by their direction and their place in the table.
struct ByDirection {
    template <class Info>
    std::string operator()(const Info& info) const {
        return std::string(dirName(info.param.dir)) + "_" + std::to_string(info.index);
    }
};

// A real engine and a Lua state with the list's script API. The script function recordFill(index, rt) puts
// every fill call into `fills`, which is what the tests read.
class LoopScrollTest : public lua::test::RenderedLuaTest {
protected:
    struct Fill {
        int index;
        Ref<RectTransform> rt;
    };

    void SetUp() override {
        RenderedLuaTest::SetUp();
        bindUtilities(L);
        bindLoopScroll(L);
        lua_pushlightuserdata(L, this);
        lua_pushcclosure(L, &LoopScrollTest::recordFill, 1);
        lua_setglobal(L, "recordFill");
    }

    // A list `length` long across its axis and 300 wide (under listParent, a root without one), over a
    // viewport of its own size; the content hangs from the viewport's top (vertical) or left edge
    // (horizontal). The template is centred on the list's axis and stretched across it, so the copies show
    // which of its values the list changed.
    LoopScroll* makeList(ListDirType dir, float length, float itemSize, int buffNum,
                         bool itemComponent = true) {
        const bool vertical = LoopScrollView::isVertical(dir);
        root = ui("List", listParent, vertical ? Vector2{300, length} : Vector2{length, 300});
        root->setActive(false);
        scroll = root->addComponent<ScrollRect>();
        SceneObject* viewportObject = ui("Viewport", root, {0, 0});
        viewport = viewportObject->rectTransform();
        viewport->setAnchorMin({0, 0});
        viewport->setAnchorMax({1, 1});
        content = ui("Content", viewportObject, {0, 0})->rectTransform();
        content->setAnchorMin(vertical ? Vector2{0, 1} : Vector2{0, 0});
        content->setAnchorMax(vertical ? Vector2{1, 1} : Vector2{0, 1});
        content->setPivot(vertical ? Vector2{0.5f, 1} : Vector2{0, 0.5f});
        scroll->setContent(content);
        scroll->setViewport(viewport);

        templ = ui("Item", content->sceneObject(), vertical ? Vector2{0, itemSize} : Vector2{itemSize, 0});
        RectTransform* t = templ->rectTransform();
        t->setAnchorMin(vertical ? Vector2{0, 0.5f} : Vector2{0.5f, 0});
        t->setAnchorMax(vertical ? Vector2{1, 0.5f} : Vector2{0.5f, 1});
        if (itemComponent) templ->addComponent<LoopScrollItem>();

        list = root->addComponent<LoopScroll>();
        list->m_dirType = dir;
        list->m_pfbItem = templ;
        list->m_content = content;
        list->m_viewport = viewport;
        list->m_itemBuffNum = buffNum;
        root->setActive(true);
        return list;
    }

    // The list from the examples: 500 high, rows of 100, two spare rows.
    LoopScroll* standardList(int count) {
        makeList(ListDirType::TopToBottom, 500, 100, 2);
        list->InitList(count, recorder());
        return list;
    }

    lua::LuaFunctionRef recorder() { return eval<lua::LuaFunctionRef>("recordFill"); }
    void step(double dt = 0.1) { engine->step(dt); }
    void publish(const char* name, Object* object) {
        lua::Stack<Object*>::push(L, object);
        lua_setglobal(L, name);
    }

    std::vector<int> filledIndexes() const {
        std::vector<int> out;
        for (const Fill& f : fills)
            out.push_back(f.index);
        return out;
    }
    // The data indexes of the items in use, in ascending order.
    std::vector<int> shownIndexes() const {
        std::vector<int> out;
        for (const Ref<LoopScrollItem>& item : list->itemList())
            out.push_back(item->m_dataIndex);
        std::sort(out.begin(), out.end());
        return out;
    }
    // Every copy of the template under the content, in use or pooled.
    int copies() const {
        int n = 0;
        for (int i = 0; i < content->childCount(); ++i)
            if (content->child(i)->sceneObject() != templ && !content->child(i)->sceneObject()->isDestroyed())
                ++n;
        return n;
    }
    LoopScrollItem* itemShowing(int index) const {
        for (const Ref<LoopScrollItem>& item : list->itemList())
            if (item->m_dataIndex == index) return item.get();
        return nullptr;
    }
    static std::vector<int> range(int from, int to) {
        std::vector<int> out;
        for (int i = from; i < to; ++i)
            out.push_back(i);
        return out;
    }

    // Steps one frame and checks what the list did against its rules, worked out here from the content's
    // position after the frame: the first visible index, the range around it, the items kept, a fill for
    // each index that got an item (in ascending order) and none at all while the first index stays.
    // Copies are only made when the pool runs dry, so there are always as many as were ever in use at once.
    void stepAndCheck(double dt = 0.1) {
        const std::vector<int> before = shownIndexes();
        const int previous = list->curI();
        mostInUse = std::max(mostInUse, before.size());
        fills.clear();
        step(dt);
        SCOPED_TRACE(testing::Message() << "content at " << content->anchoredPosition().x << ", "
                                        << content->anchoredPosition().y);
        const Vector2 p = content->anchoredPosition();
        const float size = list->itemSize();
        const int cur = list->isVertList() ? static_cast<int>(std::floor(p.y / size))
                                           : -static_cast<int>(std::floor(p.x / size));
        ASSERT_EQ(list->curI(), cur);
        if (cur == previous) {
            EXPECT_TRUE(fills.empty());
            EXPECT_EQ(shownIndexes(), before);
            return;
        }
        const int buff = list->m_itemBuffNum;
        const int count = list->itemTotalDataNum();
        const int start = std::max(cur - buff, 0);
        const int end = std::min(cur + list->itemShowNums() + buff, count);
        std::vector<int> expectedFills;
        std::vector<int> expectedShown;
        for (int i = start; i < end; ++i) {
            expectedShown.push_back(i);
            if (!std::binary_search(before.begin(), before.end(), i)) expectedFills.push_back(i);
        }
        if (end <= count - 1 && std::binary_search(before.begin(), before.end(), end))
            expectedShown.push_back(end);
        EXPECT_EQ(filledIndexes(), expectedFills);
        EXPECT_EQ(shownIndexes(), expectedShown);
        EXPECT_LE(list->itemList().size(), static_cast<size_t>(list->itemShowNums() + 2 * buff + 1));
        mostInUse = std::max(mostInUse, list->itemList().size());
        EXPECT_EQ(static_cast<size_t>(copies()), mostInUse)
            << "pooled items are reused before new ones are made";
        for (const Fill& f : fills) {
            const float offset = size * static_cast<float>(f.index);
            EXPECT_EQ(f.rt->anchoredPosition(),
                      list->isVertList() ? Vector2(0, -offset) : Vector2(offset, 0));
            EXPECT_EQ(f.rt->sceneObject()->name(), std::to_string(f.index));
        }
    }

    std::vector<Fill> fills;
    // The most items in use at once that stepAndCheck has seen.
    size_t mostInUse = 0;
    SceneObject* listParent = nullptr;
    SceneObject* root = nullptr;
    SceneObject* templ = nullptr;
    ScrollRect* scroll = nullptr;
    RectTransform* viewport = nullptr;
    RectTransform* content = nullptr;
    LoopScroll* list = nullptr;

private:
    SceneObject* ui(const char* name, SceneObject* parent, Vector2 size) {
        SceneObject* object = SceneObject::create(name, true);
        if (parent) object->transform()->setParent(parent->transform(), false);
        object->rectTransform()->setSizeDelta(size);
        return object;
    }

    static int recordFill(lua_State* L) {
        auto* self = static_cast<LoopScrollTest*>(lua_touserdata(L, lua_upvalueindex(1)));
        Fill fill{static_cast<int>(luaL_checkinteger(L, 1)), nullptr};
        if (lua::Stack<RectTransform*>::is(L, 2)) fill.rt = lua::Stack<RectTransform*>::get(L, 2);
        self->fills.push_back(fill);
        return 0;
    }
};

}  // namespace fern::host::test
