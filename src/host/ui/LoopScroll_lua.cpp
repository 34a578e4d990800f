/*
 * Exposes the recycling list, its item and the direction enum to Lua. Component registration runs
 * first, then the enum and the two classes are bound. Most calls go straight to the C++ members;
 * the direction setter and SetScrollTo use small adapters that check a value or fill in a missing
 * one.
 */
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/lua/Class.h"
#include "host/HostBindings.h"
#include "host/core/RTBase.h"
#include "host/ui/LoopScroll.h"
#include "host/ui/LoopScrollComponents.h"
#include "host/ui/LoopScrollItem.h"

namespace fern::host {

void bindLoopScroll(lua_State* L) {
    using namespace LoopScrollView;
    registerLoopScrollComponents();

    lua::Enum(L, "LoopScrollView.ListDirType")
        .value("TopToBottom", ListDirType::TopToBottom)
        .value("BottomToTop", ListDirType::BottomToTop)
        .value("LeftToRight", ListDirType::LeftToRight)
        .value("RightToLeft", ListDirType::RightToLeft);

    // Scripts read an item's index; the list alone gives it a new one.
    lua::Class<LoopScrollItem>(L, "LoopScrollView.LoopScrollItem")
        .base<Component>()
        .property("m_rt", [](LoopScrollItem& item) { return item.RT(); })
        .property("m_dataIndex", &LoopScrollItem::m_dataIndex);

    lua::Class<LoopScroll>(L, "LoopScrollView.LoopScroll")
        .base<RTBase>()
        .property(
            "m_dirType", [](const LoopScroll& list) { return list.m_dirType; },
            [](LoopScroll& list, ListDirType type) {
                // A script can pass a number outside the enum: 7, for example, is logged and the
                // old direction stays.
                if (!isKnown(type)) {
                    Log::warning("LoopScroll.m_dirType: " + std::to_string(static_cast<int>(type)) +
                                 " is no ListDirType, kept " +
                                 std::to_string(static_cast<int>(list.m_dirType)));
                    return;
                }
                // This only stores the value; the scroll axis is worked out in the list's setup,
                // so scripts should choose the direction before that.
                list.m_dirType = type;
            })
        .field("m_pfbItem", &LoopScroll::m_pfbItem)
        .field("m_content", &LoopScroll::m_content)
        .field("m_viewport", &LoopScroll::m_viewport)
        .field("m_itemBuffNum", &LoopScroll::m_itemBuffNum)
        .method("SetRenderItem", &LoopScroll::SetRenderItem)
        .method("RemoveRenderItem", &LoopScroll::RemoveRenderItem)
        .method("InitList", &LoopScroll::InitList)
        .method("SetScrollTo",
                [](LoopScroll& list, int dataIndex, std::optional<float> delay) {
                    // Leaving out the delay gives -1, which jumps at once; passing 0 goes through
                    // the delayed routine instead.
                    list.SetScrollTo(dataIndex, delay.value_or(-1.0f));
                })
        .method("Dispose", &LoopScroll::Dispose);
}

}  // namespace fern::host
