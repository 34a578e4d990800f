#pragma once

// The one place that includes the Lua C API. Both runtimes' header folders can be on the include path (the
// published modules bring the PUC one), so the chosen runtime's headers are named by folder.
#if FERN_LUA_IS_JIT
#include <luajit-2.1/lua.hpp>
#else
#include <lua5.1/lua.hpp>
#endif
