#pragma once

#include <span>

#include "engine/lua/LuaApi.h"

// The Lua modules of the native library. Each opener opens its module on the given state the Lua 5.1 way and
// leaves the module table on the stack (amf3's opener is in Amf3.h). The runtime's published modules (lpeg,
// bit, cjson, zlib, LuaXML_lib) are the engine's: engine/lua/NativeModules.h lists them.
extern "C" {
// Ours: see LuaExtensions.cpp and HeaderCvt.cpp.
int luaopen_lua_extensions(lua_State* L);
int luaopen_headercvt(lua_State* L);
}

namespace fern::native {

struct ModuleOpener {
    const char* name;
    lua_CFunction open;  // null for a published module of the runtime, opened through lua::openModule
};

// lpeg, bit, lua_extensions, cjson, cjson.safe, zlib, amf3, headercvt, LuaXML_lib.
std::span<const ModuleOpener> scriptHostOrder();

// Opens every module of scriptHostOrder() in that order, as the script host does: cjson and cjson.safe are
// also entered in _LOADED. Leaves the stack as it was.
void openScriptHostModules(lua_State* L);

}  // namespace fern::native
