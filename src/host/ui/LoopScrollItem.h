#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace fern {
class RectTransform;
}

namespace fern::host::LoopScrollView {

// One row (or column) of a recycling list: remembers which data entry it shows. Every copy of a list's item
// template carries one.
class LoopScrollItem : public Component {
public:
    FERN_OBJECT(LoopScrollItem, Component)

    // The item's rectangle, looked up once (templates may also fill m_rt).
    RectTransform* RT();
    // Shows another data entry; the scene object takes the index as its name ("0", "1", ...), which is how
    // scripts and the hierarchy tell the items apart.
    void SetDataIndex(int dataIndex);

    // Scene loading and clones fill these; -1 is an item that shows nothing yet.
    Ref<RectTransform> m_rt;
    int m_dataIndex = -1;
};

}  // namespace fern::host::LoopScrollView
