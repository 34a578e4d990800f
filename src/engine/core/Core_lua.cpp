/*
 * Sets up the Lua bindings of the core module in one fixed order and holds two helpers that
 * bindings share: access to the running engine and the look-up of component types by name.
 */
#include <stdexcept>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/lua/EngineBindings.h"

namespace fern::lua {

void registerCoreBindings(lua_State* L) {
    // Bases before the classes that derive from them.
    bindComponent(L);
    bindTransform(L);
    bindRectTransform(L);
    bindSceneObject(L);
    bindResourceTypes(L);
    bindTime(L);
    bindScreen(L);
    bindApplication(L);
    bindDebug(L);
    bindLayerMask(L);
    bindResources(L);
    bindSceneManager(L);
}

Engine& runningEngine(const char* member) {
    Engine* engine = Engine::current();
    // The member name leads the message, so a call with "Time.time" throws "Time.time: no engine
    // is running".
    if (!engine) throw std::runtime_error(std::string(member) + ": no engine is running");
    return *engine;
}

const TypeInfo* componentTypeNamed(std::string_view typeName) {
    // Null for an unregistered name; callers must test before dereferencing.
    const ComponentType* type = ComponentRegistry::instance().findType(typeName);
    return type ? type->typeInfo() : nullptr;
}

}  // namespace fern::lua
