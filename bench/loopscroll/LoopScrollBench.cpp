// The recycling list's per-frame update over long lists while the content scrolls. The work of a frame must
// not grow with the entry count: a frame whose first visible index stays is one position read, a frame that
// moves by a row recycles one item and fills one, a jump refills the visible range. Each case runs over 1,000
// and 100,000 entries; the fill function is a real Lua function. Figures are per frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/lua/EngineBindings.h"
#include "engine/lua/LuaFunctionRef.h"
#include "engine/lua/LuaState.h"
#include "engine/ui/ScrollRect.h"
#include "host/ui/LoopScroll.h"
#include "host/ui/LoopScrollComponents.h"
#include "host/ui/LoopScrollItem.h"

namespace {

using fern::RectTransform;
using fern::SceneObject;
using fern::Vector2;
using fern::host::LoopScrollView::ListDirType;
using fern::host::LoopScrollView::LoopScroll;
using fern::host::LoopScrollView::LoopScrollItem;

constexpr float kRow = 100.0f;

// A vertical list 500 high with rows of 100 and two spare rows (nine items in use), filled by a script.
class Fixture {
public:
    explicit Fixture(int entries)
        : engine_(std::filesystem::temp_directory_path() / "fern-bench-loopscroll") {
        fern::host::registerLoopScrollComponents();
        lua_State* L = lua_.get();
        fern::lua::registerEngineBindings(L);
        lua_.doString("filled = 0  function fill(index, rt) filled = filled + 1 end", "=bench");
        lua_getglobal(L, "fill");
        fern::lua::LuaFunctionRef fill(L, -1);
        lua_pop(L, 1);

        SceneObject* root = ui("List", nullptr, {300, 500});
        root->setActive(false);
        auto* scroll = root->addComponent<fern::ScrollRect>();
        SceneObject* viewport = ui("Viewport", root, {0, 0});
        viewport->rectTransform()->setAnchorMin({0, 0});
        viewport->rectTransform()->setAnchorMax({1, 1});
        content_ = ui("Content", viewport, {0, 0})->rectTransform();
        content_->setAnchorMin({0, 1});
        content_->setAnchorMax({1, 1});
        content_->setPivot({0.5f, 1});
        scroll->setContent(content_);
        SceneObject* item = ui("Item", content_->sceneObject(), {0, kRow});
        item->addComponent<LoopScrollItem>();

        list_ = root->addComponent<LoopScroll>();
        list_->m_dirType = ListDirType::TopToBottom;
        list_->m_pfbItem = item;
        list_->m_content = content_;
        list_->m_itemBuffNum = 2;
        root->setActive(true);
        list_->InitList(entries, std::move(fill));
        engine_.step(1.0 / 60.0);  // the initial fill
    }

    // The list made its items and filled them: it measures what it should.
    bool works() { return list_->itemList().size() == 7 && filled() == 7; }
    int filled() {
        lua_getglobal(lua_.get(), "filled");
        int n = static_cast<int>(lua_tointeger(lua_.get(), -1));
        lua_pop(lua_.get(), 1);
        return n;
    }
    LoopScroll& list() { return *list_; }
    void scrollTo(float y) { content_->setAnchoredPosition({0, y}); }
    fern::Engine& engine() { return engine_; }

private:
    static SceneObject* ui(const char* name, SceneObject* parent, Vector2 size) {
        SceneObject* object = SceneObject::create(name, true);
        if (parent) object->transform()->setParent(parent->transform(), false);
        object->rectTransform()->setSizeDelta(size);
        return object;
    }

    fern::Engine engine_;
    fern::lua::LuaState lua_;
    RectTransform* content_ = nullptr;
    LoopScroll* list_ = nullptr;
};

// The content drifts within one row, as a slow drag or the end of a fling does: nothing but the position
// read.
void BM_UpdateFirstIndexStays(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)));
    if (!f.works()) return state.SkipWithError("the list made no items");
    const float base = kRow * static_cast<float>(state.range(0) / 2);
    f.scrollTo(base);
    f.list().update();
    int k = 0;
    const int before = f.filled();
    for (auto _ : state) {
        f.scrollTo(base + static_cast<float>(k++ % 90));
        f.list().update();
    }
    state.counters["fills/frame"] =
        static_cast<double>(f.filled() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UpdateFirstIndexStays)->Arg(1000)->Arg(100000);

// One row further every frame, back and forth over the whole list: one item recycled, one filled.
void BM_UpdateScrollingOneRowPerFrame(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    Fixture f(entries);
    if (!f.works()) return state.SkipWithError("the list made no items");
    const int last = entries - 5;
    int row = 0;
    int step = 1;
    const int before = f.filled();
    for (auto _ : state) {
        row += step;
        if (row == last || row == 0) step = -step;
        f.scrollTo(kRow * static_cast<float>(row) + 30.0f);
        f.list().update();
    }
    state.counters["fills/frame"] =
        static_cast<double>(f.filled() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UpdateScrollingOneRowPerFrame)->Arg(1000)->Arg(100000);

// A jump far away every frame (SetScrollTo to scattered indexes): the whole range is recycled and refilled.
void BM_UpdateJumping(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    Fixture f(entries);
    if (!f.works()) return state.SkipWithError("the list made no items");
    uint32_t seed = 12345;
    const int before = f.filled();
    for (auto _ : state) {
        seed = seed * 1664525u + 1013904223u;
        f.list().SetScrollTo(static_cast<int>(seed % static_cast<uint32_t>(entries)));
        f.list().update();
    }
    state.counters["fills/frame"] =
        static_cast<double>(f.filled() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UpdateJumping)->Arg(1000)->Arg(100000);

// A whole engine frame with the list in it while the first index stays: the list's share next to the frame's
// own fixed cost.
void BM_EngineFrameFirstIndexStays(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)));
    if (!f.works()) return state.SkipWithError("the list made no items");
    int k = 0;
    for (auto _ : state) {
        f.scrollTo(static_cast<float>(k++ % 90));
        f.engine().step(1.0 / 60.0);
    }
    benchmark::DoNotOptimize(f.list().curI());
}
BENCHMARK(BM_EngineFrameFirstIndexStays)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
