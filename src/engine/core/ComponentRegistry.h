#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Phases.h"
#include "engine/core/TypeInfo.h"

namespace fern {

// One serialisable field of a component type: how scene JSON fills it and how a clone copies it.
struct FieldInfo {
    using Reader = std::function<bool(Component&, const nlohmann::json&, LoadContext&, std::string& error)>;
    using Copier = std::function<void(const Component& from, Component& to, const CloneContext&)>;

    std::string name;
    // References to scene objects or components: read once the whole tree exists, remapped by clones.
    bool objectReference = false;
    Reader read;
    Copier copy;
};

// A registered component type: its name (as scenes, templates and scripts spell it), its run-time type, how
// to create one, and its fields. Fields of registered base types are inherited.
class ComponentType {
public:
    const std::string& name() const { return name_; }
    const TypeInfo* typeInfo() const { return typeInfo_; }
    uint8_t phases() const { return phases_; }
    bool canCreate() const { return static_cast<bool>(factory_); }
    std::unique_ptr<Component> create() const { return factory_ ? factory_() : nullptr; }

    // The nearest registered base type, or null.
    const ComponentType* baseType() const;
    // Own fields first, then those of the base types.
    const FieldInfo* findField(std::string_view name) const;
    // Every field in the order loaders and clones apply them: own fields first, then each base type's that
    // the type does not redeclare.
    std::vector<const FieldInfo*> allFields() const;
    const std::vector<FieldInfo>& ownFields() const { return fields_; }

private:
    friend class ComponentRegistry;
    template <class T>
    friend class ComponentTypeBuilder;

    std::string name_;
    const TypeInfo* typeInfo_ = nullptr;
    uint8_t phases_ = 0;
    std::function<std::unique_ptr<Component>()> factory_;
    std::vector<FieldInfo> fields_;
};

// Declares the serialisable fields of a registered type:
//   ComponentRegistry::add<Mover>("Game.Mover").field("m_speed", &Mover::m_speed)
//       .property("target", &Mover::target, &Mover::setTarget);
template <class T>
class ComponentTypeBuilder {
public:
    explicit ComponentTypeBuilder(ComponentType& type) : type_(&type) {}

    template <class V>
    ComponentTypeBuilder& field(std::string name, V T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.objectReference = FieldCodec<V>::kObjectReference;
        f.read = [member](Component& c, const nlohmann::json& j, LoadContext& ctx, std::string& error) {
            V value{};
            if (!FieldCodec<V>::read(j, value, ctx, error)) return false;
            static_cast<T&>(c).*member = std::move(value);
            return true;
        };
        f.copy = [member](const Component& from, Component& to, const CloneContext& ctx) {
            static_cast<T&>(to).*member = FieldCodec<V>::copy(static_cast<const T&>(from).*member, ctx);
        };
        type_->fields_.push_back(std::move(f));
        return *this;
    }

    // An enum read from its number or from one of the names.
    template <class E>
    requires std::is_enum_v<E> ComponentTypeBuilder& enumField(std::string name, E T::*member,
                                                               std::vector<std::pair<std::string, E>> names) {
        field(name, member);
        FieldInfo& f = type_->fields_.back();
        f.read = [member, names = std::move(names)](Component& c, const nlohmann::json& j, LoadContext& ctx,
                                                    std::string& error) {
            if (j.is_string()) {
                for (const auto& [n, v] : names) {
                    if (n == j.get<std::string>()) {
                        static_cast<T&>(c).*member = v;
                        return true;
                    }
                }
                error = "unknown value '" + j.get<std::string>() + "'";
                return false;
            }
            E value{};
            if (!FieldCodec<E>::read(j, value, ctx, error)) return false;
            static_cast<T&>(c).*member = value;
            return true;
        };
        return *this;
    }

    // A field behind a getter and a setter (members whose change must be noticed, e.g. transform values).
    template <class Getter, class Setter>
    ComponentTypeBuilder& property(std::string name, Getter getter, Setter setter) {
        using V = std::remove_cvref_t<std::invoke_result_t<Getter, const T&>>;
        FieldInfo f;
        f.name = std::move(name);
        f.objectReference = FieldCodec<V>::kObjectReference;
        f.read = [setter](Component& c, const nlohmann::json& j, LoadContext& ctx, std::string& error) {
            V value{};
            if (!FieldCodec<V>::read(j, value, ctx, error)) return false;
            std::invoke(setter, static_cast<T&>(c), std::move(value));
            return true;
        };
        f.copy = [getter, setter](const Component& from, Component& to, const CloneContext& ctx) {
            std::invoke(setter, static_cast<T&>(to),
                        FieldCodec<V>::copy(std::invoke(getter, static_cast<const T&>(from)), ctx));
        };
        type_->fields_.push_back(std::move(f));
        return *this;
    }

    const ComponentType& type() const { return *type_; }

private:
    ComponentType* type_;
};

// Every component type by name. Registering a name again replaces the earlier declaration.
class ComponentRegistry {
public:
    static ComponentRegistry& instance();

    template <class T>
    static ComponentTypeBuilder<T> add(std::string name) {
        static_assert(std::is_base_of_v<Component, T>, "only components can be registered");
        std::function<std::unique_ptr<Component>()> factory;
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            factory = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        ComponentType& type =
            instance().insert(std::move(name), &T::staticType(), phaseMaskOf<T>(), std::move(factory));
        return ComponentTypeBuilder<T>(type);
    }

    const ComponentType* findType(std::string_view name) const;
    // The type registered for exactly this run-time type.
    const ComponentType* findType(const TypeInfo& type) const;
    // The type registered for this run-time type or its nearest registered base.
    const ComponentType* findNearestType(const TypeInfo& type) const;
    std::vector<std::string> typeNames() const;

private:
    ComponentRegistry();
    ComponentType& insert(std::string name, const TypeInfo* info, uint8_t phases,
                          std::function<std::unique_ptr<Component>()> factory);

    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName_;
    std::map<const TypeInfo*, ComponentType*> byInfo_;
    bool builtinsRegistered_ = false;
};

}  // namespace fern
