/*
 * Keeps Lua functions in the registry behind a shared handle and runs them under the state's
 * message handler. A handle checks the state's alive token before it touches the registry. A
 * failed call becomes a LuaError after the stack is cut back to just below the function.
 */
#include "engine/lua/LuaFunctionRef.h"

#include <string>

namespace fern::lua {

LuaFunctionRef::Handle::~Handle() {
    release();
}

void LuaFunctionRef::Handle::release() {
    if (ref == LUA_NOREF) return;
    // A closed state has taken its registry with it, so then just the number is dropped.
    if (token->alive) luaL_unref(L, LUA_REGISTRYINDEX, ref);
    ref = LUA_NOREF;
}

LuaFunctionRef::LuaFunctionRef(lua_State* L, int index) {
    if (!lua_isfunction(L, index)) return;
    StateData& data = StateData::of(L);
    auto handle = std::make_shared<Handle>();
    handle->main = data.main();
    // Calls run on the state's call thread, not on the L passed in, which may be a coroutine that
    // is collected later.
    handle->L = data.callThread();
    handle->token = data.token();
    lua_pushvalue(L, index);
    handle->ref = luaL_ref(L, LUA_REGISTRYINDEX);
    handle_ = std::move(handle);
}

void LuaFunctionRef::release() {
    if (handle_) handle_->release();
}

void LuaFunctionRef::push(lua_State* L) const {
    if (isAlive())
        lua_rawgeti(L, LUA_REGISTRYINDEX, handle_->ref);
    else
        lua_pushnil(L);
}

void LuaFunctionRef::throwNotCallable() const {
    throw LuaError(handle_ && !handle_->token->alive ? "call of a function whose Lua state is closed"
                                                     : "call of a released or empty function reference",
                   {});
}

void LuaFunctionRef::throwStackOverflow() { throw LuaError("Lua stack overflow", {}); }

void LuaFunctionRef::throwCallError(lua_State* L, int function) {
    std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "(error object is not a string)";
    // The text is copied first, because popping the error object may free the string.
    lua_settop(L, function - 1);
    throw LuaError::fromHandlerText(text);
}

void LuaFunctionRef::throwResultError(lua_State* L, int index, const char* expected) {
    throw LuaError(std::string("bad result from a Lua function (") + expected + " expected, got " +
                       typeNameAt(L, index) + ")",
                   {});
}

void LuaFunctionRef::runNested(lua_State* L, int function, int nargs, int nresults) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, StateData::of(L).handlerRef());
    // With the function at 5 and two arguments, the handler takes 5 and the function moves to 6.
    // Results then start at 6, and removing the handler shifts them to 5, where call() reads them.
    lua_insert(L, function);
    ++s_callsRunning;
    const int status = lua_pcall(L, nargs, nresults, function);
    --s_callsRunning;
    if (status != 0) {
        std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "(error object is not a string)";
        lua_settop(L, function - 1);
        throw LuaError::fromHandlerText(text);
    }
    lua_remove(L, function);
}

void protectedCall(lua_State* L, int nargs, int nresults) {
    int function = lua_gettop(L) - nargs;
    lua_rawgeti(L, LUA_REGISTRYINDEX, StateData::of(L).handlerRef());
    lua_insert(L, function);
    if (lua_pcall(L, nargs, nresults, function) != 0) {
        std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "(error object is not a string)";
        lua_settop(L, function - 1);
        throw LuaError::fromHandlerText(text);
    }
    lua_remove(L, function);
}

}  // namespace fern::lua
