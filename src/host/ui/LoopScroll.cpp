/*
 * Shows a long data list through a small set of item copies that are used again and again. start()
 * works out how many items fit and makes the first ones; after that update() turns the content's
 * anchored position into a first index, returns items that left the range to the pool and takes
 * items for the indexes that are missing. InitList changes the count and makes the next frame go
 * through the range again. Activating, deactivating and filling items can run scripts that call
 * back into the list, so the loops hold a Watch and give up once m_generation has moved on or the
 * list is gone.
 */
#include "host/ui/LoopScroll.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <exception>
#include <string>
#include <utility>

#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/ScrollRect.h"
#include "host/ui/LoopScrollItem.h"

namespace fern::host::LoopScrollView {

namespace {

// Indexes stay far inside int so that index arithmetic with counts and spare items cannot overflow.
constexpr double kIndexLimit = 1 << 30;

// floor(v) as an index; NaN (a content moved to nowhere) counts as 0.
int floorIndex(double v) {
    // NaN passes through clamp unchanged, and converting it to int is undefined, so it has to be
    // caught first.
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(std::floor(v), -kIndexLimit, kIndexLimit));
}

// Copies hang from the content's edge where the list starts; only the list's axis changes.
void alignToDirection(RectTransform& rt, ListDirType dir) {
    // Pivot and anchors must sit on the same edge, because placeItem writes offsets as distances
    // from it. A direction outside the enum leaves the rectangle as it was.
    Vector2 pivot = rt.pivot();
    Vector2 anchorMin = rt.anchorMin();
    Vector2 anchorMax = rt.anchorMax();
    switch (dir) {
        case ListDirType::TopToBottom:
            pivot.y = anchorMin.y = anchorMax.y = 1.0f;
            break;
        case ListDirType::BottomToTop:
            pivot.y = anchorMin.y = anchorMax.y = 0.0f;
            break;
        case ListDirType::LeftToRight:
            pivot.x = anchorMin.x = anchorMax.x = 0.0f;
            break;
        case ListDirType::RightToLeft:
            pivot.x = anchorMin.x = anchorMax.x = 1.0f;
            break;
        default:
            return;
    }
    rt.setPivot(pivot);
    rt.setAnchorMin(anchorMin);
    rt.setAnchorMax(anchorMax);
}

}  // namespace

// The header only forward-declares LoopScrollItem; here the type is complete when the members that
// refer to it are built and torn down.
LoopScroll::LoopScroll() = default;
LoopScroll::~LoopScroll() = default;

void LoopScroll::awake() {
    m_setUp = setUp();
}

bool LoopScroll::setUp() {
    // The axis is read only during setup, so m_dirType has to be set before setup succeeds for the
    // layout to follow it.
    m_isVertList = isVertical(m_dirType);
    m_scrollRect = sceneObject()->getComponent<ScrollRect>();
    if (ScrollRect* scroll = m_scrollRect.get()) {
        scroll->setVertical(m_isVertList);
        scroll->setHorizontal(!m_isVertList);
    }
    SceneObject* pfb = m_pfbItem.get();
    if (!pfb) return false;
    // The template stays inactive so that it does not appear as a row of its own; takeItem
    // activates the copies explicitly.
    pfb->setActive(false);
    m_pfbRT = pfb->rectTransform();
    RectTransform* rt = m_pfbRT.get();
    if (!rt) return false;
    // A size of zero still counts as a finished setup; ready() is what turns it down, once there
    // are entries to show.
    m_itemSize = m_isVertList ? rt->rect().height : rt->rect().width;
    return true;
}

void LoopScroll::start() {
    // A list that scripts put together gets its template after creation: measure it now.
    if (!m_setUp) m_setUp = setUp();
    initialFill();
}

void LoopScroll::initialFill() {
    m_itemShowNums = 0;
    RectTransform* own = RT();
    if (own && m_itemSize > 0.0f) {
        double length = m_isVertList ? own->rect().height : own->rect().width;
        // A partly visible item counts as a whole one: a length of 450 with items of 100 gives
        // 4.5, so 5 items. This is measured only here, and update() goes on using the result.
        double shown = std::ceil(length / m_itemSize);
        m_itemShowNums = shown > 0.0 ? static_cast<int>(std::min(shown, kIndexLimit)) : 0;
    }
    // The sum is taken in 64 bits because a large spare count could overflow int. With 5 shown, 2
    // spare and 40 entries, 7 items are made; with 3 entries, only 3.
    const int64_t count =
        std::min<int64_t>(int64_t{m_itemShowNums} + std::max(m_itemBuffNum, 0), m_itemTotalDataNum);
    // The count is tested first, so an empty list does not log an error about its template and
    // does not stop.
    if (count > 0 && ready()) {
        Watch watch(*this);
        for (int i = 0; i < count; ++i) {
            LoopScrollItem* item = takeItem();
            if (!watch.intact()) return;
            if (!item) break;
            // The item joins the list before its fill call, so a script that runs InitList or
            // Dispose from there finds it among the shown items.
            m_itemList.emplace_back(item);
            placeItem(*item, i);
            item->SetDataIndex(i);
            fill(*item, i);
            if (!watch.intact()) return;
        }
    }
    setContentLength(m_itemSize * static_cast<float>(m_itemTotalDataNum));
}

void LoopScroll::update() {
    if (!m_isUpdateList || m_itemTotalDataNum <= 0) return;
    RectTransform* content = m_content.get();
    if (!content || !ready()) return;

    Vector2 p = content->anchoredPosition();
    // A vertical content at y = 500 with items of 100 gives index 5. The horizontal sign is turned
    // round because that content moves towards negative x: x = -500 also gives 5.
    m_curI = m_isVertList ? floorIndex(static_cast<double>(p.y) / m_itemSize)
                          : -floorIndex(static_cast<double>(p.x) / m_itemSize);
    if (m_curI == m_preCurI) return;

    dropRetiredNodes();
    const int64_t buff = std::max(m_itemBuffNum, 0);
    // With index 5, 5 shown, 2 spare and 40 entries, the range runs from 3 up to, but not
    // including, 12. Near the ends it is cut to 0 and to the entry count.
    m_startI = static_cast<int>(std::max<int64_t>(int64_t{m_curI} - buff, 0));
    m_endI = static_cast<int>(std::min<int64_t>(int64_t{m_curI} + m_itemShowNums + buff, m_itemTotalDataNum));
    // Items are released before new ones are taken, so a row that has just scrolled out can serve
    // an incoming index in the same frame. The walk goes from the back, so an erase shifts only
    // entries already visited.
    Watch watch(*this);

    // An item just past the range (index m_endI) stays: it is the row that scrolls in next.
    for (size_t n = m_itemList.size(); n-- > 0;) {
        if (n >= m_itemList.size()) continue;
        // This reference is a copy, since the list's own entry is erased before the item is given
        // back.
        Ref<LoopScrollItem> item = m_itemList[n];
        if (item.alive()) {
            int i = item->m_dataIndex;
            if (!(i < 0 || i > m_itemTotalDataNum - 1 || i < m_startI || i > m_endI)) continue;
        }
        m_itemList.erase(m_itemList.begin() + static_cast<std::ptrdiff_t>(n));
        if (!item.alive()) continue;  // destroyed by a script: nothing to pool
        giveBack(*item);
        if (!watch.intact()) return;
    }
    m_addItemList.clear();

    for (int i = m_startI; i < m_endI; ++i) {
        auto shown = std::find_if(m_itemList.begin(), m_itemList.end(), [i](const Ref<LoopScrollItem>& item) {
            return item.alive() && item->m_dataIndex == i;
        });
        if (shown == m_itemList.end()) {
            m_addItemList.push_back(i);
            continue;
        }
        // Activation may run a script that destroys the item, so it is held by a reference and
        // tested again before it is placed.
        Ref<LoopScrollItem> item = *shown;
        item->sceneObject()->setActive(true);
        if (!watch.intact()) return;
        if (item) placeItem(*item, i);
    }

    for (size_t k = 0; k < m_addItemList.size(); ++k) {
        const int index = m_addItemList[k];
        LoopScrollItem* item = takeItem();
        if (!watch.intact() || !item) return;
        m_itemList.emplace_back(item);
        // The index and the object's name are set before the fill call, so the script already sees
        // the new values.
        item->SetDataIndex(index);
        placeItem(*item, index);  // takeItem has activated it
        fill(*item, index);
        if (!watch.intact()) return;
    }
    // Stored only after a complete pass. The early returns above leave the old value, so an
    // interrupted pass is taken up again on a later frame.
    m_preCurI = m_curI;
}

void LoopScroll::onDestroy() {
    if (_handleNode) _handleNode->UnRegistHandle();
}

bool LoopScroll::ready() {
    // After the first failure this returns silently, which keeps the error from being logged on
    // each frame.
    if (m_stopped) return false;
    if (m_itemSize > 0.0f) return true;
    if (!m_pfbItem)
        Log::error("LoopScroll '" + sceneObject()->name() +
                   "': no item template (m_pfbItem) to make items of");
    else
        Log::error("LoopScroll '" + sceneObject()->name() + "': the item template '" + m_pfbItem->name() +
                   "' has no size along the list");
    stop();
    return false;
}

void LoopScroll::stop() {
    // Nothing in the class clears this flag, and InitList leaves updating off while it is set.
    m_stopped = true;
    m_isUpdateList = false;
}

LoopScrollItem* LoopScroll::takeItem() {
    Watch watch(*this);
    while (!m_poolList.empty()) {
        // Moved out of the pool before activation, so a script that runs then cannot be handed the
        // same item a second time.
        Ref<LoopScrollItem> pooled = std::move(m_poolList.front());
        m_poolList.erase(m_poolList.begin());
        if (!pooled.alive()) continue;  // destroyed by a script while pooled
        pooled->sceneObject()->setActive(true);
        if (!watch.intact()) return nullptr;
        // An item destroyed by its own activation is passed over, and the next pooled one is
        // tried.
        if (pooled.alive()) return pooled.get();
    }

    SceneObject* pfb = m_pfbItem.alive() ? m_pfbItem.get() : nullptr;
    RectTransform* content = m_content.alive() ? m_content.get() : nullptr;
    if (!pfb || !content) {
        Log::error("LoopScroll '" + sceneObject()->name() + "': " +
                   (pfb ? "no content (m_content) to put items in" : "no item template (m_pfbItem) to copy"));
        stop();
        return nullptr;
    }
    SceneObject* copy = instantiate(*pfb, content);
    if (!copy) {
        stop();
        return nullptr;
    }
    copy->transform()->setLocalScale(Vector3::one());
    copy->transform()->setLocalPosition(Vector3::zero());
    // Alignment and the component check come before activation, so the copy's scripts start on a
    // rectangle already hung from the right edge.
    if (RectTransform* rt = copy->rectTransform()) alignToDirection(*rt, m_dirType);
    Ref<LoopScrollItem> item(copy->getComponent<LoopScrollItem>());
    if (!item) {
        Log::error("LoopScroll '" + sceneObject()->name() + "': the item template '" + pfb->name() +
                   "' has no LoopScrollItem component; the list stops");
        copy->world().destroy(copy);
        stop();
        return nullptr;
    }
    copy->setActive(true);
    if (!watch.intact()) return nullptr;
    // Null here, without a stop, means the copy was destroyed by its own activation; update() then
    // tries again on a later frame.
    return item.alive() ? item.get() : nullptr;
}

void LoopScroll::giveBack(LoopScrollItem& item) {
    SceneObject* object = item.sceneObject();
    // Pooled before it is deactivated, because deactivation can run scripts that use the list.
    // Callers erase the item from m_itemList first, so it is not in both lists at once.
    m_poolList.emplace_back(&item);
    object->setActive(false);
}

void LoopScroll::placeItem(LoopScrollItem& item, int index) const {
    RectTransform* rt = item.RT();
    if (!rt) return;
    // Index 3 with items of 100 lands at (0, -300) in a vertical list and at (300, 0) in a
    // horizontal one.
    const float offset = m_itemSize * static_cast<float>(index);
    rt->setAnchoredPosition(m_isVertList ? Vector2{0.0f, -offset} : Vector2{offset, 0.0f});
}

void LoopScroll::fill(LoopScrollItem& item, int index) {
    if (!_handleNode) return;
    try {
        _handleNode->CallHandle(index, item.RT());
    } catch (const std::exception&) {
        // The node has logged the script's error; the other rows still get filled.
    }
}

void LoopScroll::setContentLength(float length) {
    RectTransform* content = m_content.get();
    if (!content) return;
    // The negated comparison also catches NaN, so an unusable length becomes 0 instead of reaching
    // the rectangle.
    if (!(length >= 0.0f) || !std::isfinite(length)) length = 0.0f;
    if (m_isVertList) {
        if (content->rect().height != length)
            content->setSizeWithCurrentAnchors(RectTransform::Axis::Vertical, length);
    } else if (content->rect().width != length) {
        content->setSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, length);
    }
}

void LoopScroll::SetRenderItem(lua::LuaFunctionRef handle) {
    if (!_handleNode) _handleNode = std::make_unique<LuaHandleNode>();
    _handleNode->RegistHandle(std::move(handle), true);
}

void LoopScroll::RemoveRenderItem() {
    if (_handleNode) _handleNode->UnRegistHandle();
}

void LoopScroll::InitList(int itemTotalDataNum, lua::LuaFunctionRef onRenderItem) {
    // Moving the pointer leaves the node itself at its address, so the CallHandle still running
    // further up the stack stays valid.
    if (_handleNode && _handleNode->handleClock() > 0) {
        // Called from inside the fill function: that call keeps its node until it returns, and the new
        // function gets a node of its own instead of being refused.
        _handleNode->UnRegistHandle();
        m_retiredNodes.push_back(std::move(_handleNode));
    } else {
        RemoveRenderItem();
    }
    dropRetiredNodes();
    SetRenderItem(std::move(onRenderItem));

    if (itemTotalDataNum < 0) {
        Log::warning("LoopScroll '" + sceneObject()->name() + "': InitList with a count of " +
                     std::to_string(itemTotalDataNum) + ", using 0");
        itemTotalDataNum = 0;
    }
    m_itemTotalDataNum = itemTotalDataNum;
    // Ends the loops already running further up the stack. The Watch below is made after this
    // step, so it reacts only to a further InitList or Dispose, whose settings then win.
    ++m_generation;
    Watch watch(*this);
    recycleOutOfCount();
    if (!watch.intact()) return;
    // Makes the next update() see a changed index even when the content has not moved.
    m_preCurI = -1;
    setContentLength(m_itemSize * static_cast<float>(m_itemTotalDataNum));
    if (!m_stopped) m_isUpdateList = true;
}

void LoopScroll::recycleOutOfCount() {
    Watch watch(*this);
    for (size_t n = m_itemList.size(); n-- > 0;) {
        if (n >= m_itemList.size()) continue;
        Ref<LoopScrollItem> item = m_itemList[n];
        // Going from 10 entries to 4 gives back items 4 to 9; an item still at -1 goes as well.
        if (item.alive() && item->m_dataIndex >= 0 && item->m_dataIndex < m_itemTotalDataNum) continue;
        m_itemList.erase(m_itemList.begin() + static_cast<std::ptrdiff_t>(n));
        if (!item.alive()) continue;
        giveBack(*item);
        if (!watch.intact()) return;
    }
}

void LoopScroll::dropRetiredNodes() {
    std::erase_if(m_retiredNodes,
                  [](const std::unique_ptr<LuaHandleNode>& node) { return node->handleClock() == 0; });
}

void LoopScroll::SetScrollTo(int dataIndex, float delay) {
    // NaN counts as no delay too, while a delay of 0 still goes through the routine.
    if (!(delay >= 0.0f)) {
        scrollTo(dataIndex);
        return;
    }
    startRoutine(scrollLater(dataIndex, delay));
}

Routine LoopScroll::scrollLater(int dataIndex, float delay) {
    co_await seconds(delay);
    // The index is clamped when the wait is over, against the count at that time. After Dispose
    // the references are null and the jump does nothing.
    scrollTo(dataIndex);
}

void LoopScroll::scrollTo(int dataIndex) {
    ScrollRect* scroll = m_scrollRect.get();
    RectTransform* content = m_content.get();
    if (!scroll || !content) return;
    // The lower limit comes first, so an empty list ends at -1. With 20 entries of size 50, index
    // 500 becomes 19 and the offset 950.
    int index = std::max(dataIndex, 0);
    index = std::min(index, m_itemTotalDataNum - 1);
    Vector2 p = content->anchoredPosition();
    const float offset = m_itemSize * static_cast<float>(index);
    if (m_isVertList)
        p.y = offset;
    else
        p.x = -offset;
    // Through the scroll view when it scrolls this content, so that its listeners hear of the jump.
    if (scroll->content() == content)
        scroll->setContentPosition(p);
    else
        content->setAnchoredPosition(p);
}

void LoopScroll::Dispose() {
    RemoveRenderItem();
    m_content = nullptr;
    m_viewport = nullptr;
    m_pfbRT = nullptr;
    m_scrollRect = nullptr;
    _rt = nullptr;
    // Nothing is left to update; the list stays quiet until InitList runs again.
    m_isUpdateList = false;
    ++m_generation;
    // The items are moved out first, so a script run by a deactivation can call InitList without
    // disturbing this loop.
    std::vector<Ref<LoopScrollItem>> items = std::exchange(m_itemList, {});
    m_poolList.clear();
    m_addItemList.clear();
    for (const Ref<LoopScrollItem>& item : items)
        if (item.alive()) item->sceneObject()->setActive(false);
}

}  // namespace fern::host::LoopScrollView
