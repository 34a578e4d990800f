/*
 * Makes the error reporter usable from Lua, both as a component that can be added by name and as a
 * class with static entry points and instance methods.
 */
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/lua/Class.h"
#include "host/HostBindings.h"
#include "host/bridge/CatchException.h"

namespace fern::host {

void bindCatchException(lua_State* L) {
    ComponentRegistry::add<CatchException>("CatchException");
    lua::Class<CatchException>(L, "CatchException")
        .base<Component>()
        .staticProperty("Instance", [] { return CatchException::Instance(); })
        .staticMethod("Init", [] { CatchException::Init(); })
        .staticMethod("GetLocalIPAddress", [] { return CatchException::GetLocalIPAddress(); })
        .method("SetShowMsg", &CatchException::SetShowMsg)
        .method("SendLuaError", &CatchException::SendLuaError)
        .method("CrashC", &CatchException::CrashC)
        .method("CrashNative", &CatchException::CrashNative)
        .method("SetSendErrorStatus", &CatchException::SetSendErrorStatus)
        .method("SetHeaderInfo", [](CatchException& self, std::string key, std::string value) {
            // The lambda owns both strings, so they are moved on without another copy. The other
            // instance methods are bound directly.
            self.SetHeaderInfo(std::move(key), std::move(value));
        });
}

}  // namespace fern::host
