#include <string>

#include "engine/core/Log.h"
#include "engine/lua/Class.h"
#include "engine/lua/EngineBindings.h"

namespace fern::lua {

namespace {

// The message as Lua's own tostring renders it (so tables and objects read as scripts expect). Runs under
// pcall: a failing __tostring must not unwind through the binding's C++ frames.
std::string messageOf(lua_State* L) {
    if (lua_gettop(L) < 1) return "nil";
    lua_getglobal(L, "tostring");
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return luaL_typename(L, 1);
    }
    lua_pushvalue(L, 1);
    if (lua_pcall(L, 1, 1, 0) != 0) {
        std::string text = "(tostring failed: ";
        text += lua_isstring(L, -1) ? lua_tostring(L, -1) : "no message";
        lua_pop(L, 1);
        return text + ")";
    }
    size_t size = 0;
    const char* text = lua_isstring(L, -1) ? lua_tolstring(L, -1, &size) : nullptr;
    std::string message = text ? std::string(text, size) : std::string(luaL_typename(L, -1));
    lua_pop(L, 1);
    return message;
}

template <LogLevel level>
int logMessage(lua_State* L) {
    Log::write(level, messageOf(L));
    return 0;
}

}  // namespace

void bindDebug(lua_State* L) {
    StaticClass<Log>(L, "Debug")
        .function("Log", [](lua_State* L) { return logMessage<LogLevel::Info>(L); })
        .function("LogWarning", [](lua_State* L) { return logMessage<LogLevel::Warning>(L); })
        .function("LogError", [](lua_State* L) { return logMessage<LogLevel::Error>(L); });
}

}  // namespace fern::lua
