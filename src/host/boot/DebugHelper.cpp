/*
 * Passes one pending text message to a global script function. The message waits in m_msg until
 * update() finds a game manager with a running Lua state, and it is then handed over once.
 */
#include "host/boot/DebugHelper.h"

#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/lua/LuaFunctionRef.h"
#include "host/boot/GameManager.h"
#include "host/boot/LuaManager.h"

namespace fern::host {

Ref<DebugHelper> DebugHelper::_instance;

// Needs a running engine; further calls do nothing while the helper is alive.
void DebugHelper::Init() {
    if (_instance.alive()) return;
    SceneObject* object = SceneObject::create(kObjectName);
    Engine::current()->scenes().dontDestroyOnLoad(object);
    _instance = object->addComponent<DebugHelper>();
}

void DebugHelper::update() {
    if (m_msg.empty()) return;
    GameManager* manager = GameManager::Valied() ? GameManager::Instance() : nullptr;
    LuaManager* host = manager ? manager->Lua() : nullptr;
    lua_State* L = host ? host->luaState() : nullptr;
    if (!L) return;  // kept until the scripts run
    std::string msg;
    // Emptied before the call, so a message the script adds while handling this one is kept for
    // the next update.
    msg.swap(m_msg);
    lua_getglobal(L, kLuaFunction);
    lua::LuaFunctionRef function(L, -1);
    lua_pop(L, 1);
    // The message is already taken by now, so without the function it is dropped rather than tried
    // again each frame.
    if (!function) {
        Log::warning(std::string("DebugHelper: the scripts define no ") + kLuaFunction);
        return;
    }
    // A script error is logged here and does not leave update().
    try {
        function.call(msg);
    } catch (const std::exception& e) {
        Log::error(std::string(kLuaFunction) + ": " + e.what());
    }
    function.release();
}

}  // namespace fern::host
