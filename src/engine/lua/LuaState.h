#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/lua/LuaFunctionRef.h"
#include "engine/lua/Registry.h"
#include "engine/lua/ScriptLoader.h"

namespace fern::lua {

// Owns a Lua state with the standard libraries, the binding layer's support (IsNull, engine objects), the
// native modules in package.preload and its script loader installed as the only source of script files.
class LuaState {
public:
    LuaState();
    ~LuaState();
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    // The raw state; nullptr once closed.
    lua_State* get() const { return L_; }
    bool isAlive() const { return L_ != nullptr; }
    // Turns false when the state closes; holders that may outlive the state check it before touching it.
    std::shared_ptr<const AliveToken> aliveToken() const { return token_; }

    ScriptLoader& loader() { return loader_; }

    // Runs the runtime's own start-up scripts ("Runtime/Main" through the loader): frame events and script
    // routines. Throws LuaError when they are missing or fail.
    void start();
    bool started() const { return started_; }

    // Runs code under a chunk name (Lua's convention: "@file" or "=name"; a plain name is shown as given).
    void doString(std::string_view code, std::string_view chunkName = "=(string)");
    // Loads the named script through the loader and runs it.
    void doFile(std::string_view scriptName);

    // Calls a global function; a missing global is an error.
    template <class... A>
    void callGlobal(const char* name, A&&... args) {
        lua_State* L = checked();
        lua_getglobal(L, name);
        if (!lua_isfunction(L, -1)) {
            lua_pop(L, 1);
            throw LuaError(std::string("global function '") + name + "' is not defined", {});
        }
        int nargs = (0 + ... + pushResult(L, std::forward<A>(args)));
        protectedCall(L, nargs, 0);
    }

    // Full collection of the Lua heap.
    void collectGarbage();
    // Closes the state (idempotent); the loader forgets its bundles.
    void close();

private:
    lua_State* checked() const;

    lua_State* L_ = nullptr;
    std::shared_ptr<AliveToken> token_;
    ScriptLoader loader_;
    bool started_ = false;
};

}  // namespace fern::lua
