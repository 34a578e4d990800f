#pragma once

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/lua/LuaFunctionRef.h"
#include "host/bridge/LuaHandleNode.h"

namespace fern::host {

// Relays animation clip events to a script: an event calls OnAniEvent(msg), which calls the registered
// function with msg. Events also arrive as the named message "OnAniEvent" sent to the object. The function
// is released when the component is destroyed.
class AniEventListener : public Component {
public:
    FERN_OBJECT(AniEventListener, Component)

    void OnAniEvent(const std::string& msg);
    void RegistHandle(lua::LuaFunctionRef handle);
    // The function is dropped after its first call.
    void RegistOnceHandle(lua::LuaFunctionRef handle);
    void UnregistHandle();

    bool receiveMessage(std::string_view method, std::string_view argument) override;
    void onDestroy() override;

    LuaHandleNode m_handle;
};

}  // namespace fern::host
