/*
 * Copies object trees into the world, either from a template's JSON through SceneBuilder or from a
 * live tree. Live cloning takes two passes: cloneObject creates objects and components and records
 * which clone belongs to which original, then the registered fields are copied with the finished
 * map at hand. Both ways work between holdLifecycle and releaseLifecycle, so a return added in
 * between must release the hold too. The component overload clones the owning object and then
 * looks up the counterpart.
 */
#include "engine/core/Instantiate.h"

#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"

namespace fern {

namespace {

constexpr const char* kCloneSuffix = "(Clone)";

// Throws when no engine runs, whereas the other failures handled here return null.
Engine& runningEngine() {
    Engine* e = Engine::current();
    if (!e) throw std::logic_error("instantiate needs a running engine");
    return *e;
}

class CloneMap : public CloneContext {
public:
    Object* map(Object* original) const override {
        if (!original) return nullptr;
        // A component left out of the clone has no entry either, so a reference to it keeps
        // pointing at the original.
        auto it = map_.find(original);
        return it == map_.end() ? original : it->second;
    }
    void add(const Object* original, Object* clone) { map_[original] = clone; }

private:
    std::unordered_map<const Object*, Object*> map_;
};

struct ClonePair {
    const Component* original;
    Component* clone;
    const ComponentType* type;
};

// Creates the objects and components of one subtree, parents first, and fills map and pairs. Field
// values are left to the caller, because a field may refer to an object that this recursion has
// not reached yet.
SceneObject* cloneObject(World& world, const SceneObject& original, Transform* parent, CloneMap& map,
                         std::vector<ClonePair>& pairs) {
    SceneObject* clone = world.createObject(original.name(), original.rectTransform() != nullptr);
    if (parent) clone->transform()->setParent(parent, false);
    clone->setTag(original.tag());
    clone->setLayer(original.layer());
    clone->setActive(original.activeSelf());
    map.add(&original, clone);
    // The transform comes with the new object instead of through addComponent, so it is recorded
    // by hand and the component loop below starts at 1.
    map.add(original.transform(), clone->transform());
    pairs.push_back({original.transform(), clone->transform(),
                     ComponentRegistry::instance().findType(original.transform()->type())});
    for (size_t i = 1; i < original.componentCount(); ++i) {
        const Component* c = original.componentAt(i);
        // Something scheduled for destruction stays in the tree until its teardown, so destroyed
        // components and, further down, destroyed children must be skipped explicitly.
        if (c->isDestroyed()) continue;
        const ComponentType* type = ComponentRegistry::instance().findType(c->type());
        if (!type || !type->canCreate()) {
            Log::error("instantiate: the " + std::string(c->type().name) + " on '" + original.name() +
                       "' is not a registered component type and is left out of the clone");
            continue;
        }
        Component* copy = clone->addComponent(*type);
        if (!copy) continue;
        copy->setEnabled(c->enabled());
        map.add(c, copy);
        pairs.push_back({c, copy, type});
    }
    Transform* t = original.transform();
    for (int i = 0; i < t->childCount(); ++i) {
        const SceneObject* child = t->child(i)->sceneObject();
        if (!child->isDestroyed()) cloneObject(world, *child, clone->transform(), map, pairs);
    }
    return clone;
}

}  // namespace

SceneObject* instantiate(Engine& engine, const Template& tmpl, Transform* parent, std::string* error) {
    World& world = engine.world();
    world.holdLifecycle();
    SceneBuilder builder(world, engine.resources(), engine.layers(), tmpl.source(), false);
    std::vector<SceneObject*> roots;
    std::string why;
    // The builder takes a list of objects, so the single root is wrapped in a one-element array.
    nlohmann::json objects = nlohmann::json::array({tmpl.root()});
    bool ok = builder.build(objects, parent, roots, why);
    if (ok && !roots.empty()) roots.front()->setName(roots.front()->name() + kCloneSuffix);
    // Released before the result is checked, so that the failure path does not leave the world on
    // hold.
    world.releaseLifecycle();
    if (!ok || roots.empty()) {
        if (error)
            *error = why;
        else
            Log::error("instantiate: " + why);
        return nullptr;
    }
    return roots.front();
}

SceneObject* instantiate(Engine& engine, const SceneObject& original, Transform* parent) {
    if (original.isDestroyed()) {
        Log::error("instantiate: '" + original.name() + "' is destroyed");
        return nullptr;
    }
    // With a limit of 10, a parent at level 8 accepts a subtree of height 2 (8 + 2 = 10) and
    // refuses one of height 3.
    if (parent && parent->level() + original.transform()->subtreeHeight() > kMaxSceneDepth) {
        // Checked before anything is cloned: refusing a level half-way would leave a torn copy behind.
        Log::error("instantiate: a copy of '" + original.name() + "' under '" +
                   parent->sceneObject()->name() + "' would nest deeper than " +
                   std::to_string(kMaxSceneDepth) + " levels");
        return nullptr;
    }
    World& world = engine.world();
    world.holdLifecycle();
    CloneMap map;
    std::vector<ClonePair> pairs;
    SceneObject* clone = cloneObject(world, original, parent, map, pairs);
    // Runs only once the whole tree exists: a root field that refers to a grandchild finds its
    // clone in the map. Pairs whose type was not found in the registry are skipped.
    for (const ClonePair& p : pairs)
        if (p.type)
            for (const FieldInfo* field : p.type->allFields())
                field->copy(*p.original, *p.clone, map);
    clone->setName(original.name() + kCloneSuffix);
    // The copied local values are relative to the original's parent. An original at local x 2
    // under an unrotated, unscaled parent at x 10 stands at 12; without this step its clone at the
    // root would stand at 2.
    if (!parent) {
        clone->transform()->setPosition(original.transform()->position());
        clone->transform()->setRotation(original.transform()->rotation());
    }
    world.releaseLifecycle();
    return clone;
}

Component* instantiate(Engine& engine, const Component& original, Transform* parent) {
    const SceneObject* owner = original.sceneObject();
    if (!owner) return nullptr;
    SceneObject* clone = instantiate(engine, *owner, parent);
    if (!clone) return nullptr;
    for (size_t i = 0; i < owner->componentCount(); ++i)
        if (owner->componentAt(i) == &original) {
            // Components left out of the clone shift the indices; match by type among the remaining ones.
            size_t same = 0;
            for (size_t j = 0; j < i; ++j)
                if (&owner->componentAt(j)->type() == &original.type()) ++same;
            for (size_t j = 0; j < clone->componentCount(); ++j) {
                Component* c = clone->componentAt(j);
                // Types are compared by address, so a derived type does not count. For the third
                // component of a type, same starts at 2: the first two matches lower it to 0 and
                // the third is returned. The count drops only on a type match, because && stops
                // before it otherwise.
                if (&c->type() == &original.type() && same-- == 0) return c;
            }
        }
    // Reached when the component has no counterpart, for example because its type cannot be
    // created.
    return nullptr;
}

SceneObject* instantiate(const Template& tmpl, Transform* parent, std::string* error) {
    return instantiate(runningEngine(), tmpl, parent, error);
}

SceneObject* instantiate(const SceneObject& original, Transform* parent) {
    return instantiate(runningEngine(), original, parent);
}

Component* instantiate(const Component& original, Transform* parent) {
    return instantiate(runningEngine(), original, parent);
}

}  // namespace fern
