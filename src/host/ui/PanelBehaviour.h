#pragma once

#include <memory>

#include "engine/lua/LuaFunctionRef.h"
#include "host/bridge/LuaHandleNode.h"
#include "host/ui/UGUIBehaviour.h"

namespace fern::host {

// The behaviour every panel shown from a template carries: the widget bindings of its base, nothing more.
class PanelBehaviour : public Game::UGUIBehaviour {
public:
    FERN_OBJECT(PanelBehaviour, Game::UGUIBehaviour)
};

// A panel behaviour that also tells its script when the application is paused (true) or resumed (false).
class PanelBehaviourExt : public Game::UGUIBehaviour {
public:
    FERN_OBJECT(PanelBehaviourExt, Game::UGUIBehaviour)

    // Replaces the pause handle with a new node holding `luafunc` (fast calls); the old function is released.
    void OnRegistPauseNode(lua::LuaFunctionRef luafunc);

    void onApplicationPause(bool paused) override;
    // The base's clean-up, then the pause handle is released.
    void OnDestroy() override;

    LuaHandleNode* pauseNode() const { return m_Node.get(); }

private:
    // Shared so that a script replacing the node from inside its own pause call keeps the running node alive.
    std::shared_ptr<LuaHandleNode> m_Node;
};

}  // namespace fern::host
