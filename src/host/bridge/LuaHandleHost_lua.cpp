/*
 * Binds the callback registry to Lua and gathers the related bindings behind one function, so that
 * a single call sets up the registry and both behaviour components.
 */
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/lua/Class.h"
#include "host/HostBindings.h"
#include "host/bridge/LuaHandleHost.h"
#include "host/bridge/LuaHandleNode.h"

namespace fern::host {

// Declared outside the unnamed namespace on purpose: inside it they would name different
// functions, local to this file.
void bindBaseBehaviour(lua_State* L);
void bindCollisionBehaviour(lua_State* L);

namespace {

// The node class is bound first because GetLuaHandle hands out pointers to it.
void bindLuaHandleHost(lua_State* L) {
    // Scripts only pass nodes around (GetLuaHandle); they see no members of them.
    lua::Class<LuaHandleNode>(L, "LuaHandleNode");

    ComponentRegistry::add<LuaHandleHost>("LuaHandleHost");
    lua::Class<LuaHandleHost>(L, "LuaHandleHost")
        .base<Component>()
        .staticProperty("Instance", [] { return LuaHandleHost::Instance(); })
        .method("RegistLuaHandle", &LuaHandleHost::RegistLuaHandle)
        .method("GetLuaHandle", &LuaHandleHost::GetLuaHandle)
        .method("UnRegistLuaHandle", &LuaHandleHost::UnRegistLuaHandle)
        .method("Invoke", [](LuaHandleHost& host, std::string handleName,
                             std::string arg) { host.Invoke(std::move(handleName), std::move(arg)); })
        .method("InvokeImmediately", &LuaHandleHost::InvokeImmediately);
}

}  // namespace

// Needs to run once for each Lua state that is to see these classes.
void bindCallbackRegistry(lua_State* L) {
    bindLuaHandleHost(L);
    bindBaseBehaviour(L);
    bindCollisionBehaviour(L);
}

}  // namespace fern::host
