#include "host/bridge/LuaHandleNode.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/lua/LuaError.h"

namespace fern::host {

namespace {

// Game time, in seconds: the scaled clock, standing still while the time scale is 0.
double gameTime() {
    Engine* engine = Engine::current();
    return engine ? engine->time().exactTime() : 0.0;
}

// Frame clocks accumulate rounding error, so "one second later" may read a hair under one second.
constexpr double kClockSlack = 1e-6;

}  // namespace

LuaHandleNode::LuaHandleNode() : Object("LuaHandleNode") {}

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
    if (m_handleClock > 0) {
        m_needRelease = true;
        return;
    }
    m_handle.release();
    m_handle = {};
    m_needRelease = false;
}

bool LuaHandleNode::enterCall() {
    if (!hasHandle()) return false;
    double now = gameTime();
    if (!m_fastCall && now - m_lastCall < kSlowCallInterval - kClockSlack) return false;
    m_lastCall = now;
    ++m_handleClock;
    return true;
}

void LuaHandleNode::leaveCall() {
    --m_handleClock;
    if (m_needRelease || m_once) UnRegistHandle();
}

void LuaHandleNode::logCallError(const std::exception& e) const {
    if (auto* luaError = dynamic_cast<const lua::LuaError*>(&e))
        Log::write(LogLevel::Error, "LuaHandleNode call failed: " + luaError->message(),
                   luaError->traceback());
    else
        Log::error(std::string("LuaHandleNode call failed: ") + e.what());
}

}  // namespace fern::host
