/*
 * Ties an item to its data entry: the rectangle is looked up on first use and cached, and a new
 * index also renames the scene object.
 */
#include "host/ui/LoopScrollItem.h"

#include <string>

#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"

namespace fern::host::LoopScrollView {

RectTransform* LoopScrollItem::RT() {
    if (!m_rt && sceneObject()) m_rt = sceneObject()->rectTransform();
    return m_rt.get();
}

void LoopScrollItem::SetDataIndex(int dataIndex) {
    m_dataIndex = dataIndex;
    if (sceneObject()) sceneObject()->setName(std::to_string(dataIndex));
}

}  // namespace fern::host::LoopScrollView
