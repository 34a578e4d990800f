/*
 * Passes a network packet from the facade to the script function Network.OnSocket, dropping it
 * with a warning when there is no Lua state or no such function.
 */
#include "host/boot/SocketCommand.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/lua/LuaFunctionRef.h"
#include "host/boot/GameManager.h"
#include "host/boot/LuaManager.h"

namespace fern::host {

void SocketCommand::Execute(const FacadeMessage& message) {
    // The pointer form of any_cast gives null for a body of another type instead of throwing.
    const Body* body = std::any_cast<Body>(&message.body);
    if (!body) return;
    LuaManager* host = GameManager::Valied() ? GameManager::Instance()->Lua() : nullptr;
    lua_State* L = host ? host->luaState() : nullptr;
    if (!L) {
        Log::warning("SocketCommand: no Lua state for the packet " + std::to_string(body->first));
        return;
    }
    lua_getglobal(L, "Network");
    lua::LuaFunctionRef onSocket;
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "OnSocket");
        onSocket = lua::LuaFunctionRef(L, -1);
        lua_pop(L, 1);
    }
    // Pops whatever getglobal pushed, table or not, so the stack ends as it began.
    lua_pop(L, 1);
    if (!onSocket) {
        Log::warning("SocketCommand: the scripts define no Network.OnSocket");
        return;
    }
    try {
        // Built from a range, so zero bytes in the packet do not cut the string short.
        onSocket.call(body->first, std::string(body->second.begin(), body->second.end()));
    } catch (const std::exception& e) {
        Log::error(std::string("Network.OnSocket: ") + e.what());
    }
    onSocket.release();
}

}  // namespace fern::host
