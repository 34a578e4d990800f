#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/lua/LuaFunctionRef.h"
#include "engine/math/Vector2.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/ScrollRect.h"
#include "host/bridge/LuaHandleNode.h"
#include "host/core/RTBase.h"
#include "host/ui/ListDirType.h"

namespace fern::host::LoopScrollView {

class LoopScrollItem;

// A scroll view over a long list of equal-sized rows (or columns) that keeps only the visible items plus
// m_itemBuffNum spare ones beyond each edge alive. Items are copies of one template; an item that scrolls out
// of range goes into a pool, inactive, and comes back for an index that scrolls in. The script's fill
// function hears (data index, item rectangle) whenever an item is given a new index.
//
// The first visible index is read from the content's anchored position: a vertical list scrolls with the
// content moving up (y grows), a horizontal one with it moving left (x falls). Items sit at m_itemSize steps
// from the content's top or left edge.
class LoopScroll : public RTBase, public PointerHandler {
public:
    FERN_OBJECT(LoopScroll, RTBase)

    LoopScroll();
    ~LoopScroll() override;

    // Registers the fill function (fast calls). Refused while another one is registered.
    void SetRenderItem(lua::LuaFunctionRef handle);
    void RemoveRenderItem();
    // Replaces the fill function and the entry count and turns the per-frame update on. Items that still
    // show a valid index keep their content; indexes past the new count give their items back to the pool at
    // once, and the next frame looks at the range again, so a longer list shows its new rows without a
    // scroll.
    void InitList(int itemTotalDataNum, lua::LuaFunctionRef onRenderItem);
    // Scrolls the index to the top (left) edge, at once for a negative delay, else after `delay` seconds of
    // game time. The index is clamped to the entries (a list without entries goes to -1).
    void SetScrollTo(int dataIndex, float delay = -1.0f);
    // Lets go of the fill function, the rectangles and the scroll view and gives every item back, inactive.
    // The items' objects stay where they are; the list does nothing more.
    void Dispose();

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // Drag entries that reach the list do nothing: moving the content is the scroll view's business. The list
    // does not claim drags (handlesDrag stays false), so the event system keeps handing them to the scroll
    // view whatever the order of the two components.
    void onBeginDrag(PointerEventData& /*event*/) override {}
    void onDrag(PointerEventData& /*event*/) override {}
    void onEndDrag(PointerEventData& /*event*/) override {}
    uint16_t pointerEntries() const override { return kBeginDragEntry | kDragEntry | kEndDragEntry; }

    // Settings: scenes and templates fill them, scripts may change them.
    ListDirType m_dirType = ListDirType::TopToBottom;
    Ref<SceneObject> m_pfbItem;
    Ref<RectTransform> m_content;
    Ref<RectTransform> m_viewport;
    int m_itemBuffNum = 2;

    // Working state, for tests and tools.
    bool isVertList() const { return m_isVertList; }
    ScrollRect* scrollRect() const { return m_scrollRect.get(); }
    float itemSize() const { return m_itemSize; }
    int itemShowNums() const { return m_itemShowNums; }
    const std::vector<Ref<LoopScrollItem>>& itemList() const { return m_itemList; }
    const std::vector<Ref<LoopScrollItem>>& poolList() const { return m_poolList; }
    bool isUpdateList() const { return m_isUpdateList; }
    int itemTotalDataNum() const { return m_itemTotalDataNum; }
    int curI() const { return m_curI; }
    int startI() const { return m_startI; }
    int endI() const { return m_endI; }
    const LuaHandleNode* handleNode() const { return _handleNode.get(); }

private:
    // Scripts that run inside the list's work (the fill function, and the items' own enable and disable
    // messages) may destroy the list or re-initialise it; the work in progress checks after each such call
    // and gives up when that happened.
    struct Watch {
        explicit Watch(LoopScroll& list) : self(&list), generation(list.m_generation) {}
        bool intact() const {
            LoopScroll* list = self.get();
            return list && list->m_generation == generation;
        }
        Ref<LoopScroll> self;
        uint32_t generation;
    };

    // Reads the direction, restricts the scroll view to the list's axis and measures the template. False
    // while there is no template with a rectangle to measure.
    bool setUp();
    // False (once with an error, and the list stops) when items cannot be laid out for want of a size.
    bool ready();
    void initialFill();
    // A pooled item or a new copy of the template, active; null when the template cannot give one (the list
    // then stops) or when a script run by the activation changed the list.
    LoopScrollItem* takeItem();
    void giveBack(LoopScrollItem& item);
    void placeItem(LoopScrollItem& item, int index) const;
    void fill(LoopScrollItem& item, int index);
    void setContentLength(float length);
    void scrollTo(int dataIndex);
    Routine scrollLater(int dataIndex, float delay);
    void recycleOutOfCount();
    void dropRetiredNodes();
    void stop();

    bool m_isVertList = true;
    Ref<ScrollRect> m_scrollRect;
    Ref<RectTransform> m_pfbRT;
    float m_itemSize = 0.0f;
    int m_itemShowNums = 0;
    std::vector<Ref<LoopScrollItem>> m_itemList;
    std::vector<Ref<LoopScrollItem>> m_poolList;
    std::vector<int> m_addItemList;
    bool m_isUpdateList = false;
    int m_itemTotalDataNum = 0;
    int m_curI = -1;
    int m_preCurI = -1;
    int m_startI = -1;
    int m_endI = -1;
    std::unique_ptr<LuaHandleNode> _handleNode;

    bool m_setUp = false;
    // Set once the template has failed to give an item: the list stays as it is.
    bool m_stopped = false;
    // Changes whenever InitList or Dispose runs, so a fill loop notices that its fill function changed them.
    uint32_t m_generation = 0;
    // Nodes replaced while a call through them was running; each is released when its call returns.
    std::vector<std::unique_ptr<LuaHandleNode>> m_retiredNodes;
};

}  // namespace fern::host::LoopScrollView
