#pragma once

#include <span>

#include "engine/lua/LuaApi.h"

// The Lua module openers the library carries. Each opens its module on the given state the Lua 5.1 way and
// leaves the module table on the stack. The script host calls them once, in the order of kScriptHostOrder.
extern "C" {
int luaopen_lpeg(lua_State* L);
int luaopen_bit(lua_State* L);
int luaopen_cjson(lua_State* L);
int luaopen_cjson_safe(lua_State* L);
int luaopen_zlib(lua_State* L);
int luaopen_LuaXML_lib(lua_State* L);
// Ours: see LuaExtensions.cpp and HeaderCvt.cpp.
int luaopen_lua_extensions(lua_State* L);
int luaopen_headercvt(lua_State* L);
}

namespace fern::native {

struct ModuleOpener {
    const char* name;
    lua_CFunction open;  // null for "amf3", whose opener the script bridge supplies
};

// lpeg, bit, lua_extensions, cjson, cjson.safe, zlib, amf3, headercvt, LuaXML_lib.
std::span<const ModuleOpener> scriptHostOrder();

}  // namespace fern::native
