/*
 * Exposes Component to Lua, with most members forwarded to the scene object that holds the
 * component. A component without a scene object is a valid case throughout: each forwarding lambda
 * tests for it and answers with the component's own name, an empty string, false, nil-like null or
 * an empty list. The look-ups take a type name from the script; except for GetComponent, they turn
 * it into a TypeInfo through componentTypeNamed before they search.
 */
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/lua/Class.h"
#include "engine/lua/EngineBindings.h"

namespace fern::lua {

void bindComponent(lua_State* L) {
    // A component answers for its object, as scripts expect: its name and tag are the object's, and the
    // look-ups search from the object.
    Class<Component>(L, "Component")
        .property("sceneObject", &Component::sceneObject)
        .property("transform", &Component::transform)
        .property("enabled", &Component::enabled, &Component::setEnabled)
        .property("isActiveAndEnabled", &Component::isActiveAndEnabled)
        .property(
            "name",
            [](const Component& c) -> std::string {
                // Reading and writing the name make the same choice, so a script reads back from
                // the place it wrote to. The component's own name shows only while it has no
                // object.
                return c.sceneObject() ? c.sceneObject()->name() : c.name();
            },
            [](Component& c, std::string name) {
                if (c.sceneObject())
                    c.sceneObject()->setName(std::move(name));
                else
                    c.setName(std::move(name));
            })
        .property("tag",
                  [](const Component& c) -> std::string {
                      // No setter is given here, in contrast to the name.
                      return c.sceneObject() ? c.sceneObject()->tag() : std::string();
                  })
        .method("CompareTag",
                [](const Component& c, std::string_view tag) {
                    // The null test comes first and short-circuits, so a component without an
                    // object matches no tag at all.
                    return c.sceneObject() && c.sceneObject()->compareTag(tag);
                })
        .method("GetComponent",
                [](const Component& c, std::string_view typeName) -> Component* {
                    // Hands the name straight to the scene object, which has an overload for
                    // names; the other look-ups below need the TypeInfo.
                    return c.sceneObject() ? c.sceneObject()->getComponent(typeName) : nullptr;
                })
        .method("GetComponents",
                [](const Component& c, std::string_view typeName) {
                    const TypeInfo* type = componentTypeNamed(typeName);
                    // An unknown type name gives the same empty list as a component that is not
                    // there, so scripts see no error for a misspelt type. The list type is spelt
                    // out so that both returns of the lambda deduce the same type.
                    if (!type || !c.sceneObject()) return std::vector<Component*>{};
                    return c.sceneObject()->getComponents(*type);
                })
        .method("GetComponentInChildren",
                [](const Component& c, std::string_view typeName,
                   std::optional<bool> includeInactive) -> Component* {
                    const TypeInfo* type = componentTypeNamed(typeName);
                    // The single look-ups answer null where the plural ones answer an empty list.
                    if (!type || !c.sceneObject()) return nullptr;
                    // Leaving out includeInactive means false, so scripts must pass true to have
                    // inactive objects searched too.
                    return c.sceneObject()->getComponentInChildren(*type, includeInactive.value_or(false));
                })
        .method("GetComponentsInChildren",
                [](const Component& c, std::string_view typeName, std::optional<bool> includeInactive) {
                    const TypeInfo* type = componentTypeNamed(typeName);
                    if (!type || !c.sceneObject()) return std::vector<Component*>{};
                    return c.sceneObject()->getComponentsInChildren(*type, includeInactive.value_or(false));
                })
        .method("GetComponentInParent", [](const Component& c, std::string_view typeName) -> Component* {
            const TypeInfo* type = componentTypeNamed(typeName);
            // This look-up takes no includeInactive argument, so what counts as a match is left to
            // the scene object's default.
            if (!type || !c.sceneObject()) return nullptr;
            return c.sceneObject()->getComponentInParent(*type);
        });
}

}  // namespace fern::lua
