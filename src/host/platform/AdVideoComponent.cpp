/*
 * Passes ad messages to one script function, at once or from a first-in, first-out queue that
 * update empties. Both ways end in deliver, which contains script exceptions and reports whether
 * the component survived the call.
 */
#include "host/platform/AdVideoComponent.h"

#include <exception>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"

namespace fern::host {

void AdVideoComponent::SetLuaHandle(lua::LuaFunctionRef handle) {
    // Unregistering comes first, so passing a dead handle simply leaves no function registered.
    m_lua.UnRegistHandle();
    // The node refuses a new function while its current one runs (a handler replacing itself).
    if (handle.isAlive() && !m_lua.RegistHandle(std::move(handle), true))
        Log::warning(std::string(type().name) + ".SetLuaHandle: refused while the previous function runs");
}

void AdVideoComponent::queueMessage(std::string name, std::string arg1, std::string arg2) {
    m_luaNode.push_back({std::move(name), std::move(arg1), std::move(arg2)});
}

bool AdVideoComponent::immediateMessage(std::string name, std::string arg1, std::string arg2) {
    if (!deliverable()) {
        queueMessage(std::move(name), std::move(arg1), std::move(arg2));
        return true;
    }
    // This message goes ahead of any still waiting in the queue.
    return deliver({std::move(name), std::move(arg1), std::move(arg2)});
}

bool AdVideoComponent::deliver(const _luaMsgNode& msg) {
    Ref<AdVideoComponent> self = this;
    try {
        m_lua.CallHandle(msg.m_name, msg.m_arg1, msg.m_arg2);
    } catch (const std::exception&) {
        // The node logged the script error; the SDK's event loop goes on.
    }
    return self.alive();
}

bool AdVideoComponent::deliverPending() {
    while (deliverable() && !m_luaNode.empty()) {
        // The message leaves the queue before the call, because the script may destroy this
        // component and its queue with it.
        _luaMsgNode msg = std::move(m_luaNode.front());
        m_luaNode.pop_front();
        if (!deliver(msg)) return false;
    }
    return true;
}

void AdVideoComponent::update() { deliverPending(); }

void AdVideoComponent::onDestroy() { m_lua.UnRegistHandle(); }

}  // namespace fern::host
