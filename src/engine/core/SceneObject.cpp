/*
 * Implements an object as an owning list of components with its transform as the first entry. New
 * components pass through attach(), which sets their owner and phases and then tells the world;
 * activity changes are reported to the world as well. Lookups scan the list in order and skip
 * components being torn down, and the variants for children and parents repeat that scan along the
 * transform tree.
 */
#include "engine/core/SceneObject.h"

#include <stdexcept>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace fern {

// The transform is placed in slot 0 directly, without attach(), so the world gets no
// componentChanged() for it. makeRectTransform() relies on that slot.
SceneObject::SceneObject(World& world, std::string name, bool ui) : Object(std::move(name)), world_(&world) {
    std::unique_ptr<Transform> t;
    if (ui)
        t = std::make_unique<RectTransform>();
    else
        t = std::make_unique<Transform>();
    t->owner_ = this;
    t->isTransform_ = true;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

// Removes components from the back, so the latest goes first and the transform last; a vector's
// own destructor promises no such order.
SceneObject::~SceneObject() {
    while (!components_.empty())
        components_.pop_back();
}

// Needs a running engine and throws std::logic_error without one, whereas find() just returns
// null.
SceneObject* SceneObject::create(std::string name, bool ui) {
    Engine* engine = Engine::current();
    if (!engine) throw std::logic_error("SceneObject::create needs a running engine");
    return engine->world().createObject(std::move(name), ui);
}

SceneObject* SceneObject::find(std::string_view nameOrPath) {
    Engine* engine = Engine::current();
    return engine ? engine->world().find(nameOrPath) : nullptr;
}

RectTransform* SceneObject::rectTransform() const {
    return transform_->isRectTransform() ? static_cast<RectTransform*>(transform_) : nullptr;
}

void SceneObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::warning("layer " + std::to_string(layer) + " for '" + name() + "' is outside 0..31");
        return;
    }
    // Counts real changes only; setting the same layer again leaves the counter alone.
    if (layer_ != layer) ++layerChanges_;
    layer_ = layer;
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Only the object's own flag is set here; activeInHierarchy_ is left to the world, which needs
    // the new flag in place first.
    world_->hierarchyChanged(this);
}

// Takes ownership in every case: on a destroyed object the component is freed on return and the
// result is null.
Component* SceneObject::attach(std::unique_ptr<Component> component, uint8_t phases) {
    if (isDestroyed()) {
        Log::error("cannot add a " + std::string(component->type().name) + " to the destroyed object '" +
                   name() + "'");
        return nullptr;
    }
    Component* raw = component.get();
    raw->phases_ = phases;
    raw->owner_ = this;
    components_.push_back(std::move(component));
    // Comes last, so the world sees a component that already has its owner, its phases and its
    // place in the list.
    world_->componentChanged(raw);
    return raw;
}

Component* SceneObject::addComponent(std::string_view typeName) {
    const ComponentType* type = ComponentRegistry::instance().findType(typeName);
    if (!type) {
        Log::error("cannot add a component of unknown type '" + std::string(typeName) + "' to '" + name() +
                   "'");
        return nullptr;
    }
    return addComponent(*type);
}

// Asking for a transform never adds a second one: RectTransform converts the existing transform,
// and Transform returns it as it is. Null means the type cannot be created or the creation failed.
Component* SceneObject::addComponent(const ComponentType& type) {
    if (type.typeInfo() == &RectTransform::staticType()) return makeRectTransform();
    if (type.typeInfo() == &Transform::staticType()) return transform_;
    if (!type.canCreate()) {
        Log::error("the component type '" + type.name() + "' cannot be created");
        return nullptr;
    }
    std::unique_ptr<Component> component = type.create();
    if (!component) return nullptr;
    return attach(std::move(component), type.phases());
}

// Swaps a plain transform for a RectTransform with the same local values, parent, sibling position
// and children. The old Transform is destroyed, so callers must fetch the transform again
// afterwards.
RectTransform* SceneObject::makeRectTransform() {
    if (RectTransform* rt = rectTransform()) return rt;
    if (isDestroyed()) return nullptr;
    auto rt = std::make_unique<RectTransform>();
    Transform* old = transform_;
    rt->owner_ = this;
    rt->isTransform_ = true;
    rt->localPosition_ = old->localPosition_;
    rt->localRotation_ = old->localRotation_;
    rt->localScale_ = old->localScale_;
    rt->parent_ = old->parent_;
    // Overwriting the old pointer in its sibling list keeps the object's place in the order.
    auto& siblings = old->siblings();
    for (Transform*& s : siblings)
        if (s == old) s = rt.get();
    rt->children_ = std::move(old->children_);
    old->children_.clear();
    for (Transform* child : rt->children_)
        child->parent_ = rt.get();
    RectTransform* raw = rt.get();
    transform_ = raw;
    // Must run while the old transform still exists; the assignment to slot 0 destroys it.
    releaseObject(*old);
    components_[0] = std::move(rt);
    static_cast<Transform*>(raw)->localPositionAssigned();
    raw->markSubtreeDirty();
    return raw;
}

Component* SceneObject::getComponent(const TypeInfo& type) const {
    for (const auto& c : components_)
        if (c->isA(type) && !c->tearingDown_) return c.get();
    return nullptr;
}

// A registered type is searched by its type info and that answer is final, even when it is null.
Component* SceneObject::getComponent(std::string_view typeName) const {
    if (const ComponentType* type = ComponentRegistry::instance().findType(typeName))
        return getComponent(*type->typeInfo());
    // Unregistered classes are still found by their run-time type name.
    for (const auto& c : components_)
        for (const TypeInfo* t = &c->type(); t; t = t->base)
            if (t->name == typeName && !c->tearingDown_) return c.get();
    return nullptr;
}

// Offers the message to every usable component without stopping at the first that handles it, and
// returns true if at least one did. Components added by a handler get it too, as the size is read
// anew each round.
bool SceneObject::sendMessage(std::string_view method, std::string_view argument) {
    if (!activeInHierarchy_ || isDestroyed()) return false;
    bool handled = false;
    // By index: a handler may add components to this object.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->tearingDown_ && !c->isDestroyed() && c->receiveMessage(method, argument)) handled = true;
    }
    return handled;
}

std::vector<Component*> SceneObject::getComponents(const TypeInfo& type) const {
    std::vector<Component*> out;
    for (const auto& c : components_)
        if (c->isA(type) && !c->tearingDown_) out.push_back(c.get());
    return out;
}

// Searches depth first, starting with this object. Unless inactive objects are included, an
// inactive one is skipped together with everything below it.
Component* SceneObject::getComponentInChildren(const TypeInfo& type, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (Component* c = getComponent(type)) return c;
    for (int i = 0; i < transform_->childCount(); ++i)
        if (Component* c = transform_->child(i)->sceneObject()->getComponentInChildren(type, includeInactive))
            return c;
    return nullptr;
}

std::vector<Component*> SceneObject::getComponentsInChildren(const TypeInfo& type,
                                                             bool includeInactive) const {
    std::vector<Component*> out;
    // A lambda cannot name itself, so it receives itself as the first argument in order to
    // recurse.
    auto walk = [&](auto& self, const SceneObject* o) -> void {
        if (!includeInactive && !o->activeInHierarchy_) return;
        for (Component* c : o->getComponents(type))
            out.push_back(c);
        for (int i = 0; i < o->transform_->childCount(); ++i)
            self(self, o->transform_->child(i)->sceneObject());
    };
    walk(walk, this);
    return out;
}

// Starts at this object and climbs to the root; the nearest match wins, and inactive objects count
// too.
Component* SceneObject::getComponentInParent(const TypeInfo& type) const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (Component* c = t->sceneObject()->getComponent(type)) return c;
    return nullptr;
}

}  // namespace fern
