/*
 * Finds a component by its registered name and writes single fields through the registry's
 * reflection data. Set passes the JSON value to the field's reader with a context that refuses
 * every lookup, so only plain values get through.
 */
#include "host/ui/PostProcessSwitches.h"

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace fern::host {

namespace {

// Switches are plain values: a reference or a resource has no business here.
class PlainValuesOnly : public LoadContext {
public:
    SceneObject* resolveObject(std::string_view, std::string& error) override {
        error = "references cannot be switched";
        return nullptr;
    }
    Object* loadResource(std::string_view, const TypeInfo&, std::string& error) override {
        error = "resources cannot be switched";
        return nullptr;
    }
    Object* loadTemplate(std::string_view, std::string& error) override {
        error = "templates cannot be switched";
        return nullptr;
    }
};

}  // namespace

Component* PostProcessSwitches::Find(const SceneObject* object) {
    if (!object) return nullptr;
    for (std::string_view name : kTypeNames) {
        const ComponentType* type = ComponentRegistry::instance().findType(name);
        // A name that is not registered, or has no type information, is skipped so that the next
        // one still gets its turn.
        if (!type || !type->typeInfo()) continue;
        if (Component* c = object->getComponent(*type->typeInfo())) return c;
    }
    return nullptr;
}

bool PostProcessSwitches::Set(Component& stack, std::string_view field, const nlohmann::json& value) {
    const ComponentType* type = ComponentRegistry::instance().findNearestType(stack.type());
    const FieldInfo* info = type ? type->findField(field) : nullptr;
    // This text stands when the type or field is unknown, and also for an object reference, since
    // read is then not called.
    std::string error = "no such field";
    PlainValuesOnly context;
    // The order matters: info is tested before it is used, and references are turned away before
    // read.
    if (info && !info->objectReference && info->read(stack, value, context, error)) return true;
    Log::warning("post-processing switch '" + std::string(field) + "' on '" + std::string(stack.type().name) +
                 "': " + error);
    return false;
}

}  // namespace fern::host
