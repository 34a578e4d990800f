/*
 * Keeps script callbacks under names and calls them at once or from a queue drained each frame.
 * The single instance is created on demand and records itself in awake. Each name owns a separate
 * node, which carries out the call and delays its release while a call is running.
 */
#include "host/bridge/LuaHandleHost.h"

#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace fern::host {

Ref<LuaHandleHost> LuaHandleHost::_instance;

LuaHandleHost* LuaHandleHost::Instance() {
    if (_instance.alive()) return _instance.get();
    if (!Engine::current()) {
        Log::error("LuaHandleHost.Instance: no engine is running");
        return nullptr;
    }
    SceneObject* object = SceneObject::create("LuaHandleHost");
    object->addComponent<LuaHandleHost>();
    // _instance is set by awake, not here, so it is tested again before use.
    return _instance.alive() ? _instance.get() : nullptr;
}

void LuaHandleHost::awake() {
    // A duplicate returns before it touches _instance, so the first host stays in charge.
    if (_instance.alive() && _instance.get() != this) {
        sceneObject()->world().destroy(sceneObject());
        return;
    }
    Engine::current()->scenes().dontDestroyOnLoad(sceneObject());
    _instance = this;
    sceneObject()->setName("LuaHandleHost");
    m_handles.clear();
}

void LuaHandleHost::onDestroy() {
    // A duplicate being destroyed must not clear the reference to the real host.
    if (_instance.get() == this) _instance = nullptr;
    for (auto& [name, node] : m_handles)
        node->UnRegistHandle();
    m_handles.clear();
}

int LuaHandleHost::RegistLuaHandle(const std::string& name, lua::LuaFunctionRef luafunc) {
    // The old entry goes before the new function is checked, so a dead function leaves the name
    // unregistered.
    if (auto it = m_handles.find(name); it != m_handles.end()) {
        it->second->UnRegistHandle();
        m_handles.erase(it);
    }
    if (!luafunc.isAlive()) {
        Log::warning("LuaHandleHost.RegistLuaHandle: no live function for '" + name + "'");
        return -1;
    }
    // A fresh node is needed: the old one refuses registration while its call runs, so a handler
    // could not replace itself.
    auto node = std::make_shared<LuaHandleNode>();
    node->RegistHandle(std::move(luafunc), true);
    m_handles.emplace(name, std::move(node));
    return 0;
}

// The pointer is borrowed; the registry's entry owns the node.
LuaHandleNode* LuaHandleHost::GetLuaHandle(std::string_view name) const {
    auto it = m_handles.find(name);
    return it == m_handles.end() ? nullptr : it->second.get();
}

int LuaHandleHost::UnRegistLuaHandle(std::string_view name) {
    auto it = m_handles.find(name);
    if (it == m_handles.end()) return -1;
    it->second->UnRegistHandle();
    m_handles.erase(it);
    return 0;
}

// A name with no entry when the queue drains is skipped silently.
void LuaHandleHost::Invoke(std::string handleName, std::string arg) {
    m_waitQueue.push_back(InvokeNode{std::move(handleName), std::move(arg)});
}

void LuaHandleHost::InvokeImmediately(std::string_view handleName, std::string_view arg) {
    auto it = m_handles.find(handleName);
    if (it == m_handles.end()) return;
    // The script may erase this entry during the call, which invalidates the iterator; the local
    // copy does not depend on it.
    std::shared_ptr<LuaHandleNode> node = it->second;
    node->CallHandle(arg);
}

void LuaHandleHost::update() {
    // A script may destroy this host at once from inside a call; nothing of it is touched after that.
    Ref<LuaHandleHost> self(this);
    size_t calls = 0;
    while (!m_waitQueue.empty()) {
        // Exactly 10000 calls run; the check before the next one stops the drain and leaves the
        // rest in order.
        if (calls++ == kMaxDrainPerFrame) {
            Log::warning("LuaHandleHost: " + std::to_string(m_waitQueue.size()) +
                         " queued calls left for the next frame");
            return;
        }
        // Taken off the queue before the call, so a script error that propagates from here does
        // not make the same item run again.
        InvokeNode item = std::move(m_waitQueue.front());
        m_waitQueue.pop_front();
        InvokeImmediately(item.handlename, item.arg);
        if (!self) return;
    }
}

}  // namespace fern::host
