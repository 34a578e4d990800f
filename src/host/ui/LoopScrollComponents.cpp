/*
 * Registers the list and its item with the component registry under their full names, binding each
 * field name to its member. Only the list's settings are registered; its working state is rebuilt
 * at run time.
 */
#include "host/ui/LoopScrollComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "host/ui/LoopScroll.h"
#include "host/ui/LoopScrollItem.h"

namespace fern::host {

void registerLoopScrollComponents() {
    using namespace LoopScrollView;
    ComponentRegistry::add<LoopScrollItem>("LoopScrollView.LoopScrollItem")
        .field("m_rt", &LoopScrollItem::m_rt)
        .field("m_dataIndex", &LoopScrollItem::m_dataIndex);
    // Scenes and templates refer to these strings, so renaming a member must leave its registered
    // name unchanged.
    ComponentRegistry::add<LoopScroll>("LoopScrollView.LoopScroll")
        .enumField("m_dirType", &LoopScroll::m_dirType,
                   {{"TopToBottom", ListDirType::TopToBottom},
                    {"BottomToTop", ListDirType::BottomToTop},
                    {"LeftToRight", ListDirType::LeftToRight},
                    {"RightToLeft", ListDirType::RightToLeft}})
        .field("m_pfbItem", &LoopScroll::m_pfbItem)
        .field("m_content", &LoopScroll::m_content)
        .field("m_viewport", &LoopScroll::m_viewport)
        .field("m_itemBuffNum", &LoopScroll::m_itemBuffNum);
}

}  // namespace fern::host
