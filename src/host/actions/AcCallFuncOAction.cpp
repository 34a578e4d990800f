/*
 * Calls a native or a script function when the step is run; a script function is taken out of its
 * handle by whichever comes first, the run or the exit.
 */
#include "host/actions/AcCallFuncOAction.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace fern::host::Game {

void AcCallFuncOAction::runWidthTarget(SceneObject* target) {
    AcAction::runWidthTarget(target);
    if (m_func) m_func(target);
    if (!m_luahandle) return;
    // Taken out first: the function may run this action again, and it is called once only.
    lua::LuaFunctionRef function = std::move(m_luahandle);
    m_luahandle = {};
    // A failing script function is logged and its error goes no further, so the release below
    // still happens and a queue can move on.
    try {
        function.call(target);
    } catch (const lua::LuaError& e) {
        Log::write(LogLevel::Error, "AcCallFuncOAction call failed: " + e.message(), e.traceback());
    } catch (const std::exception& e) {
        Log::error(std::string("AcCallFuncOAction call failed: ") + e.what());
    }
    function.release();
}

void AcCallFuncOAction::OnExit() {
    // Empty after a run or an earlier exit, so nothing is released twice.
    if (!m_luahandle) return;
    lua::LuaFunctionRef function = std::move(m_luahandle);
    m_luahandle = {};
    function.release();
}

}  // namespace fern::host::Game
