#include "engine/lua/LuaState.h"

#include "engine/core/Log.h"
#include "engine/lua/NativeModules.h"

namespace fern::lua {

namespace {

// Runtime.ReportError(text): how the runtime's scripts report a failing listener or routine. The text may
// carry a Lua traceback, which goes to the log entry's stack.
int reportError(lua_State* L) {
    size_t size = 0;
    const char* text = lua_isstring(L, 1) ? lua_tolstring(L, 1, &size) : nullptr;
    std::string_view all = text ? std::string_view(text, size) : std::string_view(luaL_typename(L, 1));
    auto at = all.find("\nstack traceback:");
    if (at == std::string_view::npos)
        Log::error(all);
    else
        Log::exception(all.substr(0, at), all.substr(at + 1));
    return 0;
}

// debug.setmetatable that leaves the binding layer's userdata alone: a host object's box whose metatable a
// script swapped would never be finalised (its object reference would leak), and a value's box could be
// finalised as something it is not. Every other value goes to the library's own function.
int guardedSetMetatable(lua_State* L) {
    if (classOf(L, 1))
        return luaL_error(L, "debug.setmetatable: the metatable of a host object or value cannot be changed");
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

void guardDebugSetMetatable(lua_State* L) {
    lua_getglobal(L, "debug");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "setmetatable");
        if (lua_isfunction(L, -1)) {
            lua_pushcclosure(L, &guardedSetMetatable, 1);
            lua_setfield(L, -2, "setmetatable");
        } else {
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
}

}  // namespace

LuaState::LuaState() {
    L_ = luaL_newstate();
    if (!L_) throw LuaError("cannot create a Lua state (out of memory)", {});
    luaL_openlibs(L_);
    guardDebugSetMetatable(L_);
    token_ = StateData::of(L_).token();
    preloadNativeModules(L_);
    loader_.install(L_);
    lua_newtable(L_);
    lua_pushcfunction(L_, &reportError);
    lua_setfield(L_, -2, "ReportError");
    lua_setglobal(L_, "Runtime");
}

LuaState::~LuaState() {
    close();
}

lua_State* LuaState::checked() const {
    if (!L_) throw LuaError("the Lua state is closed", {});
    return L_;
}

void LuaState::start() {
    if (started_) return;
    doFile("Runtime/Main");
    started_ = true;
}

void LuaState::doString(std::string_view code, std::string_view chunkName) {
    lua_State* L = checked();
    std::string name(chunkName);
    if (luaL_loadbuffer(L, code.data(), code.size(), name.c_str()) != 0) {
        std::string message = lua_tostring(L, -1);
        lua_pop(L, 1);
        throw LuaError(message, {});
    }
    protectedCall(L, 0, 0);
}

void LuaState::doFile(std::string_view scriptName) {
    lua_State* L = checked();
    loader_.load(L, scriptName);
    protectedCall(L, 0, 0);
}

void LuaState::collectGarbage() {
    if (L_) lua_gc(L_, LUA_GCCOLLECT, 0);
}

void LuaState::close() {
    if (!L_) return;
    // References held elsewhere stop touching the state before any finaliser runs.
    token_->alive = false;
    lua_close(L_);
    L_ = nullptr;
    loader_.dispose();
}

}  // namespace fern::lua
