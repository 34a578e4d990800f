/*
 * Drives the scripts' frame events from the component's own callbacks. setState() looks the entry
 * points up once and holds them as references, so a function later assigned to the Runtime table
 * is not picked up until setState() runs again. Errors are caught around each entry point, so one
 * that fails does not stop the others.
 */
#include "engine/lua/LuaLooper.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaState.h"
#include "engine/lua/ScriptReloader.h"

namespace fern::lua {

namespace {

LuaFunctionRef runtimeEntry(lua_State* L, const char* name) {
    lua_getglobal(L, "Runtime");
    LuaFunctionRef entry;
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, name);
        // The reference keeps the function in the registry, so both stack values can be popped
        // afterwards.
        entry = LuaFunctionRef(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return entry;
}

const Time& clock() {
    return Engine::current()->time();
}

}  // namespace

LuaLooper::LuaLooper() = default;
LuaLooper::~LuaLooper() = default;

void LuaLooper::watchScripts(LuaState& lua) { reloader_ = std::make_unique<ScriptReloader>(lua); }

void LuaLooper::setState(LuaState& lua) {
    releaseAll();
    lua_State* L = lua.get();
    if (!L) return;
    fixedUpdate_ = runtimeEntry(L, "FixedUpdate");
    update_ = runtimeEntry(L, "Update");
    lateUpdate_ = runtimeEntry(L, "LateUpdate");
    endOfFrame_ = runtimeEntry(L, "EndOfFrame");
    // A missing Update is the one that gets a warning; the other entry points are simply skipped
    // when absent.
    if (!update_.isAlive()) Log::warning("LuaLooper: the Lua runtime has no Runtime.Update; was it started?");
    if (endOfFrame_.isAlive()) endOfFrameRoutine_ = startRoutine(endOfFrameLoop());
}

void LuaLooper::report(const char* entry, const LuaError& e) {
    Log::exception(std::string("Lua ") + entry + ": " + e.message(), e.traceback());
}

void LuaLooper::fixedUpdate() {
    if (!fixedUpdate_.isAlive()) return;
    try {
        fixedUpdate_.call(clock().fixedDeltaTime());
    } catch (const LuaError& e) {
        report("FixedUpdate", e);
    }
}

void LuaLooper::update() {
    if (reloader_) reloader_->poll();
    if (!update_.isAlive()) return;
    try {
        update_.call(clock().deltaTime(), clock().unscaledDeltaTime());
    } catch (const LuaError& e) {
        report("Update", e);
    }
}

void LuaLooper::lateUpdate() {
    if (!lateUpdate_.isAlive()) return;
    try {
        lateUpdate_.call();
    } catch (const LuaError& e) {
        report("LateUpdate", e);
    }
}

Routine LuaLooper::endOfFrameLoop() {
    // The script may destroy this driver at once from inside the call: nothing of it is touched after that.
    Ref<LuaLooper> self(this);
    while (endOfFrame_.isAlive()) {
        co_await endOfFrame();
        // The reference may have been released while the routine was suspended, for example by
        // onDestroy().
        if (!endOfFrame_.isAlive()) break;
        try {
            endOfFrame_.call();
        } catch (const LuaError& e) {
            // report() is static, so it can be used even when the failing call has already
            // destroyed this driver.
            report("EndOfFrame", e);
        }
        if (!self) co_return;
    }
}

void LuaLooper::releaseAll() {
    fixedUpdate_.release();
    update_.release();
    lateUpdate_.release();
    endOfFrame_.release();
}

void LuaLooper::onDestroy() {
    // Releasing the entry points also ends endOfFrameLoop(), which tests its reference before and
    // after each wait.
    releaseAll();
    reloader_.reset();
}

}  // namespace fern::lua
