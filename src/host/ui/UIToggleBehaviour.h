#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/lua/LuaFunctionRef.h"
#include "host/bridge/BaseBehaviour.h"
#include "host/bridge/LuaHandleNode.h"

namespace fern {
class Toggle;
}

namespace fern::host::Game {

// Wraps the toggle of its own scene object for scripts: its on/off state and one script function called with
// the new state on every change.
class UIToggleBehaviour : public BaseBehaviour {
public:
    FERN_OBJECT(UIToggleBehaviour, BaseBehaviour)

    // Looks the toggle up.
    void awake() override;

    // Without a toggle the function is released and nothing else happens. Otherwise the old function goes,
    // and a live new one replaces the toggle's value-changed listeners.
    void OnValueChanaged(lua::LuaFunctionRef luafunc);
    // False without a toggle.
    bool IsOn() const;
    void setIsOn(bool value);

    // Unregisters the node, then the base's "OnDestroy" message and release.
    void OnDestroy() override;

    LuaHandleNode m_handle_;
    Ref<Toggle> m_ui;
    std::vector<std::string> m_options;
};

}  // namespace fern::host::Game
