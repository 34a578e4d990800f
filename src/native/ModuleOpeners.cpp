/*
 * Opens a fixed list of Lua modules one after another on a given state. Entries with an opener are
 * called here through a protected call; the others go by name to the engine.
 */
#include "native/ModuleOpeners.h"

#include <string_view>

#include "engine/lua/LuaFunctionRef.h"
#include "engine/lua/NativeModules.h"
#include "native/Amf3.h"

namespace fern::native {

namespace {
constexpr ModuleOpener kOrder[] = {
    {"lpeg", nullptr},
    {"bit", nullptr},
    {"lua_extensions", luaopen_lua_extensions},
    {"cjson", nullptr},
    {"cjson.safe", nullptr},
    {"zlib", nullptr},
    {"amf3", luaopen_amf3},
    {"headercvt", luaopen_headercvt},
    {"LuaXML_lib", nullptr},
};
}  // namespace

std::span<const ModuleOpener> scriptHostOrder() {
    return kOrder;
}

void openScriptHostModules(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    int loaded = lua_gettop(L);
    for (const ModuleOpener& module : kOrder) {
        if (module.open) {
            lua_pushcfunction(L, module.open);
            // A Lua 5.1 opener receives its module name as its argument.
            lua_pushstring(L, module.name);
            lua::protectedCall(L, 1, 1);
        } else {
            lua::openModule(L, module.name);
        }
        std::string_view name = module.name;
        // lua_setfield pops the value just as lua_pop does, so either branch removes one value per
        // module.
        if (name == "cjson" || name == "cjson.safe")
            lua_setfield(L, loaded, module.name);
        else
            lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

}  // namespace fern::native
