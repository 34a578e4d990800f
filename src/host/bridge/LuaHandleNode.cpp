/*
 * Implements registering, releasing and error logging for a script handle. A counter of running
 * calls ties them together: while it is above zero, registering is refused and releasing is only
 * noted, to be completed when the outermost call leaves.
 */
#include "host/bridge/LuaHandleNode.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/lua/LuaError.h"

namespace fern::host {

LuaHandleNode::LuaHandleNode() : Object("LuaHandleNode") {}

LuaHandleNode::~LuaHandleNode() {
    // Set only while a call runs; it tells the innermost call scope that the node is gone.
    if (m_destroyedDuringCall) *m_destroyedDuringCall = true;
}

double LuaHandleNode::gameTime() {
    Engine* engine = Engine::current();
    return engine ? engine->time().exactTime() : 0.0;
}

bool LuaHandleNode::RegistHandle(lua::LuaFunctionRef handle, bool fastCall) {
    if (hasHandle() || m_handleClock > 0) return false;
    m_handle = std::move(handle);
    m_handleClock = 0;
    m_needRelease = false;
    m_fastCall = fastCall;
    return true;
}

bool LuaHandleNode::RegistOnceHandle(lua::LuaFunctionRef handle) {
    if (hasHandle() || m_handleClock > 0) return false;
    m_handle = std::move(handle);
    m_handleClock = 0;
    m_needRelease = false;
    m_once = true;
    return true;
}

void LuaHandleNode::UnRegistHandle() {
    // With two nested calls the counter goes 2, 1, 0, and leaveCall repeats the request each time
    // until it takes effect at 0.
    if (m_handleClock > 0) {
        m_needRelease = true;
        return;
    }
    m_handle.release();
    m_handle = {};
    m_needRelease = false;
}

void LuaHandleNode::logCallError(const std::exception& e) {
    // Only a Lua error carries a script traceback, hence the cast.
    if (auto* luaError = dynamic_cast<const lua::LuaError*>(&e))
        Log::write(LogLevel::Error, "LuaHandleNode call failed: " + luaError->message(),
                   luaError->traceback());
    else
        Log::error(std::string("LuaHandleNode call failed: ") + e.what());
}

}  // namespace fern::host
