/*
 * Keeps one table of native Lua modules and their open functions, which a host can open directly
 * by name or leave to require. Both routes read the same table, so a module added there reaches
 * both.
 */
#include "engine/lua/NativeModules.h"

#include <stdexcept>
#include <string>

#include "engine/lua/LuaFunctionRef.h"
#include "engine/lua/LuaXml.h"

extern "C" {
int luaopen_lpeg(lua_State* L);
int luaopen_bit(lua_State* L);
int luaopen_cjson(lua_State* L);
int luaopen_cjson_safe(lua_State* L);
int luaopen_zlib(lua_State* L);
}

namespace fern::lua {

namespace {
constexpr NativeModule kModules[] = {
    {"lpeg", luaopen_lpeg},   {"bit", luaopen_bit},
    {"cjson", luaopen_cjson}, {"cjson.safe", luaopen_cjson_safe},
    {"zlib", luaopen_zlib},   {"LuaXML_lib", luaopen_LuaXML_lib},
};
}  // namespace

std::span<const NativeModule> nativeModules() {
    return kModules;
}

void openModule(lua_State* L, std::string_view name) {
    for (const NativeModule& module : kModules) {
        if (name != module.name) continue;
        // The open function receives the module's name as its one argument, as require would pass
        // it, and exactly one result is left on the stack.
        lua_pushcfunction(L, module.open);
        lua_pushstring(L, module.name);
        protectedCall(L, 1, 1);
        return;
    }
    throw std::invalid_argument("no native Lua module named '" + std::string(name) + "'");
}

void preloadNativeModules(lua_State* L) {
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    for (const NativeModule& module : kModules) {
        lua_pushcfunction(L, module.open);
        lua_setfield(L, -2, module.name);
    }
    // Drops preload and package, leaving the stack as it was.
    lua_pop(L, 2);
}

}  // namespace fern::lua
