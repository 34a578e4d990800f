/*
 * Keeps the table of component types that loaders, clones and scripts look up by name or by
 * run-time type. ComponentRegistry::insert fills two maps together: byName_ owns each
 * ComponentType, and byInfo_ points into it by TypeInfo address. Inheritance is not stored:
 * baseType() follows the TypeInfo chain on demand, and field look-ups walk from type to type
 * through it, so a base may be registered after the types that derive from it.
 */
#include "engine/core/ComponentRegistry.h"

#include <algorithm>

#include "engine/core/BuiltinComponents.h"

namespace fern {

const TypeInfo* findComponentTypeInfo(std::string_view typeName) {
    const ComponentType* type = ComponentRegistry::instance().findType(typeName);
    return type ? type->typeInfo() : nullptr;
}

const ComponentType* ComponentType::baseType() const {
    // Bases that were never registered are stepped over: with C deriving from B and B from A, and
    // only A and C registered, the base of C is A.
    for (const TypeInfo* t = typeInfo_ ? typeInfo_->base : nullptr; t; t = t->base)
        if (const ComponentType* type = ComponentRegistry::instance().findType(*t)) return type;
    return nullptr;
}

const FieldInfo* ComponentType::findField(std::string_view name) const {
    // The most derived declaration of a name wins, as the walk stops at the first match.
    for (const ComponentType* type = this; type; type = type->baseType())
        for (const FieldInfo& f : type->fields_)
            if (f.name == name) return &f;
    return nullptr;
}

std::vector<const FieldInfo*> ComponentType::allFields() const {
    std::vector<const FieldInfo*> out;
    for (const ComponentType* type = this; type; type = type->baseType()) {
        for (const FieldInfo& f : type->fields_) {
            // Keeps the result in step with findField: if a type declares "speed" and its base
            // declares "speed" and "mass", the list holds the type's own "speed" and then the
            // base's "mass". The pointers lead into the fields_ vectors, so they last only until a
            // field is added or the type is registered again.
            bool shadowed =
                std::any_of(out.begin(), out.end(), [&](const FieldInfo* o) { return o->name == f.name; });
            if (!shadowed) out.push_back(&f);
        }
    }
    return out;
}

ComponentRegistry& ComponentRegistry::instance() {
    static ComponentRegistry registry;
    // The built-in types come first; the flag is set before, as registering them calls back in here.
    if (!registry.builtinsRegistered_) {
        registry.builtinsRegistered_ = true;
        registerBuiltinComponents();
    }
    return registry;
}

ComponentRegistry::ComponentRegistry() = default;

ComponentType& ComponentRegistry::insert(std::string name, const TypeInfo* info, uint8_t phases,
                                         std::function<std::unique_ptr<Component>()> factory) {
    auto it = byName_.find(name);
    // A name registered again keeps its ComponentType object, so pointers to the type stay valid
    // while its contents are replaced below.
    if (it == byName_.end()) it = byName_.emplace(name, std::make_unique<ComponentType>()).first;
    ComponentType& type = *it->second;
    // The old run-time type must stop leading here, but its entry is erased only if it still
    // points at this type. If "A" and "B" were both registered for T, T leads to "B", and moving
    // "A" to another type leaves that entry alone.
    if (type.typeInfo_ && type.typeInfo_ != info) {
        auto old = byInfo_.find(type.typeInfo_);
        if (old != byInfo_.end() && old->second == &type) byInfo_.erase(old);
    }
    type.name_ = std::move(name);
    type.typeInfo_ = info;
    type.phases_ = phases;
    type.factory_ = std::move(factory);
    // The builder returned to the caller declares the fields afresh; keeping the old ones would
    // let them win over the new ones in findField.
    type.fields_.clear();
    byInfo_[info] = &type;
    return type;
}

const ComponentType* ComponentRegistry::findType(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentType* ComponentRegistry::findType(const TypeInfo& type) const {
    auto it = byInfo_.find(&type);
    return it == byInfo_.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::findNearestType(const TypeInfo& type) const {
    // Starts at the type itself, unlike baseType(), so an exact registration is preferred.
    for (const TypeInfo* t = &type; t; t = t->base)
        if (const ComponentType* found = findType(*t)) return found;
    return nullptr;
}

std::vector<std::string> ComponentRegistry::typeNames() const {
    std::vector<std::string> out;
    // The map is ordered, so the names come out sorted.
    for (const auto& [name, type] : byName_)
        out.push_back(name);
    return out;
}

}  // namespace fern
