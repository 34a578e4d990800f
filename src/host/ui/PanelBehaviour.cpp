/*
 * Keeps at most one script function that is told of pause and resume, from its registration until
 * the panel is destroyed.
 */
#include "host/ui/PanelBehaviour.h"

namespace fern::host {

void PanelBehaviourExt::OnRegistPauseNode(lua::LuaFunctionRef luafunc) {
    if (m_Node) m_Node->UnRegistHandle();
    m_Node = std::make_shared<LuaHandleNode>();
    m_Node->RegistHandle(std::move(luafunc), true);
}

void PanelBehaviourExt::onApplicationPause(bool paused) {
    if (std::shared_ptr<LuaHandleNode> node = m_Node) node->CallHandle(paused);
}

void PanelBehaviourExt::OnDestroy() {
    // The destructor runs whether the base's clean-up returns or throws, so the function is
    // released either way.
    struct Release {
        std::shared_ptr<LuaHandleNode>& node;
        ~Release() {
            if (node) node->UnRegistHandle();
        }
    } release{m_Node};
    UGUIBehaviour::OnDestroy();
}

}  // namespace fern::host
