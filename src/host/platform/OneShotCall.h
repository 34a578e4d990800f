#pragma once

#include <exception>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/lua/LuaFunctionRef.h"

namespace fern::host {

// Calls a script function given for one answer and releases it. The holder's reference is emptied before
// the call, so the call may store a new function there (or destroy the holder) without losing it or being
// called twice. A script error is logged with `where`; it never reaches the SDK's event loop. False when no
// live function was held.
template <class... A>
bool callOnceAndRelease(lua::LuaFunctionRef& holder, const std::string& where, A&&... args) {
    lua::LuaFunctionRef once = std::exchange(holder, {});
    if (!once.isAlive()) return false;
    try {
        once.call(std::forward<A>(args)...);
    } catch (const std::exception& e) {
        Log::error(where + ": " + e.what());
    }
    once.release();
    return true;
}

// The same for a function kept until replaced: the call leaves the reference in place.
template <class... A>
bool callKept(const lua::LuaFunctionRef& function, const std::string& where, A&&... args) {
    if (!function.isAlive()) return false;
    lua::LuaFunctionRef copy = function;  // the call may replace the holder's reference
    try {
        copy.call(std::forward<A>(args)...);
    } catch (const std::exception& e) {
        Log::error(where + ": " + e.what());
    }
    return true;
}

}  // namespace fern::host
