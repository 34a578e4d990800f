#pragma once

#include <span>
#include <string_view>

#include "engine/lua/LuaApi.h"

namespace fern::lua {

struct NativeModule {
    const char* name;
    lua_CFunction open;
};

// The native modules linked into the runtime: lpeg, bit, cjson, cjson.safe, zlib and LuaXML_lib.
std::span<const NativeModule> nativeModules();

// Opens the named module and pushes what its open function returned. The host opens them in its own order;
// an unknown name throws std::invalid_argument, a failing open function LuaError.
void openModule(lua_State* L, std::string_view name);

// Makes every native module loadable with require (package.preload).
void preloadNativeModules(lua_State* L);

}  // namespace fern::lua
