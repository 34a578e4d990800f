#pragma once

// The one place that includes the Lua C API, so every file sees the same headers for the chosen runtime.
#include <lua.hpp>

#if FERN_LUA_IS_JIT && !defined(LUA_JITLIBNAME)
#error "built for LuaJIT but the PUC Lua headers were found first on the include path"
#endif
