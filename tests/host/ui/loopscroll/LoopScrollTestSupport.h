#pragma once

#include <gtest/gtest.h>

#include <algorithm>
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

    // A list `length` long across its axis and 300 wide, over a viewport of its own size; the content hangs
    // from the viewport's top (vertical) or left edge (horizontal). The template is centred on the list's
    // axis and stretched across it, so the copies show which of its values the list changed.
    LoopScroll* makeList(ListDirType dir, float length, float itemSize, int buffNum,
                         bool itemComponent = true) {
        const bool vertical = LoopScrollView::isVertical(dir);
        root = ui("List", nullptr, vertical ? Vector2{300, length} : Vector2{length, 300});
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

    std::vector<Fill> fills;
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
