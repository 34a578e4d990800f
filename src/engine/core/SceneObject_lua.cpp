/*
 * Registers the SceneObject type with Lua: its constructor, static functions, properties and
 * methods. The static functions and the constructor ask runningEngine for the engine first,
 * passing the script-side name of the member, while properties and methods work straight on the
 * object they are called on. Arguments that C++ must sort out by type, such as what to destroy or
 * to instantiate, come in as plain Object pointers and are narrowed here, and a wrong type throws
 * a runtime_error that names the member. Optional Lua arguments get their defaults in the lambdas.
 */
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Instantiate.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/lua/Class.h"
#include "engine/lua/EngineBindings.h"

namespace fern::lua {

namespace {

// Destroy and DestroyImmediate take scene objects and components only; anything else is a script mistake.
Object* destroyable(Object* object, const char* member) {
    // Null passes the check and is handed on, so a nil from the script reaches the world call;
    // only a non-null object of another type, such as a Template, throws.
    if (object && !object->isA<SceneObject>() && !object->isA<Component>())
        throw std::runtime_error(std::string(member) + ": expects a SceneObject or a Component, got " +
                                 std::string(object->type().name));
    return object;
}

Object* instantiateFrom(Object* original, Transform* parent) {
    Engine& engine = runningEngine("SceneObject.Instantiate");
    // The null test has to come first, since isDestroyed() is called through the pointer.
    if (!original || original->isDestroyed())
        throw std::runtime_error("SceneObject.Instantiate: the original is nil or destroyed");
    // Failures are logged by instantiate() and give nil.
    if (auto* tmpl = objectCast<Template>(original)) return instantiate(engine, *tmpl, parent);
    // A cast to the wrong type gives null, so control falls from one test to the next and reaches
    // the throw only when none of the three types fits.
    if (auto* object = objectCast<SceneObject>(original)) return instantiate(engine, *object, parent);
    if (auto* component = objectCast<Component>(original)) return instantiate(engine, *component, parent);
    throw std::runtime_error("SceneObject.Instantiate: cannot instantiate a " +
                             std::string(original->type().name));
}

}  // namespace

void bindSceneObject(lua_State* L) {
    using S = SceneObject;
    Class<S>(L, "SceneObject")
        .constructor([](std::optional<std::string> name) {
            // The result is dropped: create() takes no engine and finds the current one's world by
            // itself.
            runningEngine("SceneObject.new");
            // Without a name the object is called "GameObject", and as the ui argument keeps its
            // default of false, it gets a plain Transform.
            return S::create(name.value_or("GameObject"));
        })
        .staticMethod(
            "Find",
            [](std::string_view name) { return runningEngine("SceneObject.Find").world().find(name); })
        .staticMethod("Instantiate",
                      [](Object* original, std::optional<Transform*> parent) {
                          // A missing parent and an explicit null are the same from here on.
                          return instantiateFrom(original, parent.value_or(nullptr));
                      })
        .staticMethod("Destroy",
                      [](Object* object, std::optional<float> delay) {
                          Engine& engine = runningEngine("SceneObject.Destroy");
                          float seconds = delay.value_or(0.0f);
                          // NaN compares false with everything, so the sign test alone would let
                          // it through. A delay of -2, NaN or infinity becomes 0, while 0.5 stays
                          // 0.5.
                          if (!std::isfinite(seconds) || seconds < 0.0f) seconds = 0.0f;
                          // The type check runs while the arguments are evaluated, so a wrong type
                          // throws before the world is touched.
                          engine.world().destroy(destroyable(object, "SceneObject.Destroy"), seconds);
                      })
        .staticMethod(
            "DestroyImmediate",
            [](Object* object) {
                Engine& engine = runningEngine("SceneObject.DestroyImmediate");
                engine.world().destroyImmediate(destroyable(object, "SceneObject.DestroyImmediate"));
            })
        .staticMethod(
            "DontDestroyOnLoad",
            [](Object* object) {
                Engine& engine = runningEngine("SceneObject.DontDestroyOnLoad");
                // A component stands for the scene object it sits on, so either kind may be
                // passed.
                auto* target = objectCast<S>(object);
                if (auto* component = objectCast<Component>(object)) target = component->sceneObject();
                // Null input does not throw; it leaves target null as well, and the call ends
                // without doing anything.
                if (object && !target)
                    throw std::runtime_error(
                        "SceneObject.DontDestroyOnLoad: expects a SceneObject or a Component, got " +
                        std::string(object->type().name));
                if (target) engine.scenes().dontDestroyOnLoad(target);
            })
        .property("sceneObject", [](S& o) { return &o; })
        .property("transform", &S::transform)
        .property(
            "tag", [](const S& o) -> const std::string& { return o.tag(); },
            [](S& o, std::string tag) { o.setTag(std::move(tag)); })
        .property("layer", &S::layer, &S::setLayer)
        .property("activeSelf", &S::activeSelf)
        .property("activeInHierarchy", &S::activeInHierarchy)
        .method("SetActive", &S::setActive)
        .method("CompareTag", &S::compareTag)
        .method("AddComponent", [](S& o, std::string_view typeName) { return o.addComponent(typeName); })
        .method("GetComponent",
                [](const S& o, std::string_view typeName) { return o.getComponent(typeName); })
        .method("GetComponents",
                [](const S& o, std::string_view typeName) {
                    // A name that yields no type gives the script an empty list, not an error.
                    const TypeInfo* type = componentTypeNamed(typeName);
                    return type ? o.getComponents(*type) : std::vector<Component*>{};
                })
        .method("GetComponentInChildren",
                [](const S& o, std::string_view typeName, std::optional<bool> includeInactive) -> Component* {
                    // Leaving out includeInactive means false, so inactive objects are skipped in
                    // the search.
                    const TypeInfo* type = componentTypeNamed(typeName);
                    return type ? o.getComponentInChildren(*type, includeInactive.value_or(false)) : nullptr;
                })
        .method("GetComponentsInChildren",
                [](const S& o, std::string_view typeName, std::optional<bool> includeInactive) {
                    const TypeInfo* type = componentTypeNamed(typeName);
                    return type ? o.getComponentsInChildren(*type, includeInactive.value_or(false))
                                : std::vector<Component*>{};
                })
        .method("GetComponentInParent", [](const S& o, std::string_view typeName) -> Component* {
            // Here a name without a type gives null, the same answer as a search that finds
            // nothing.
            const TypeInfo* type = componentTypeNamed(typeName);
            return type ? o.getComponentInParent(*type) : nullptr;
        });
}

}  // namespace fern::lua
