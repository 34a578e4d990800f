#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Phases.h"
#include "engine/core/TypeInfo.h"

namespace fern {

class ComponentType;
class RectTransform;
class Transform;
class World;

// An object in the scene: a name, a tag, a layer, an active switch, its Transform (a RectTransform for UI
// objects) and its components, which it owns. The world owns scene objects; destroying one destroys its
// children. Hold Ref<SceneObject> anywhere else.
class SceneObject : public Object {
public:
    FERN_OBJECT(SceneObject, Object)

    // Creates an object at the root of the current engine's world.
    static SceneObject* create(std::string name = "GameObject", bool ui = false);
    // The first object active in the hierarchy with this name, or the object at a path "root/child/..."
    // (a leading '/' is allowed); null when none.
    static SceneObject* find(std::string_view nameOrPath);

    ~SceneObject() override;

    World& world() const { return *world_; }
    Transform* transform() const { return transform_; }
    RectTransform* rectTransform() const;  // null unless this is a UI object

    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    int layer() const { return layer_; }
    void setLayer(int layer);  // 0..31; other values are refused with a warning
    // Counts layer changes of any object (systems that mirror layers, like physics, re-read them on a change).
    static uint64_t layerChangeCount() { return layerChanges_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // Survives scene loads (set through SceneManager::dontDestroyOnLoad).
    bool isPersistent() const { return persistent_; }

    template <class T, class... Args>
    T* addComponent(Args&&... args);
    // By registered type name; null (and an error in the log) for unknown or abstract types.
    Component* addComponent(std::string_view typeName);
    Component* addComponent(const ComponentType& type);

    template <class T>
    T* getComponent() const {
        return static_cast<T*>(getComponent(T::staticType()));
    }
    Component* getComponent(const TypeInfo& type) const;
    // By registered type name; null for unknown names.
    Component* getComponent(std::string_view typeName) const;
    // Offers the message to every live component of this object (disabled ones too, as the usual engine does);
    // true when one handled it. An object inactive in the hierarchy takes no messages.
    bool sendMessage(std::string_view method, std::string_view argument);
    std::vector<Component*> getComponents(const TypeInfo& type) const;
    // Depth-first, this object first. Inactive objects are skipped unless includeInactive.
    Component* getComponentInChildren(const TypeInfo& type, bool includeInactive = false) const;
    std::vector<Component*> getComponentsInChildren(const TypeInfo& type, bool includeInactive = false) const;
    Component* getComponentInParent(const TypeInfo& type) const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        return static_cast<T*>(getComponentInChildren(T::staticType(), includeInactive));
    }

    size_t componentCount() const { return components_.size(); }
    Component* componentAt(size_t index) const {
        return index < components_.size() ? components_[index].get() : nullptr;
    }

private:
    friend class World;
    friend class Transform;
    friend class SceneManager;

    SceneObject(World& world, std::string name, bool ui);
    Component* attach(std::unique_ptr<Component> component, uint8_t phases);
    RectTransform* makeRectTransform();
    void markForDestroy() { markDestroyed(); }

    World* world_;
    std::vector<std::unique_ptr<Component>> components_;  // [0] is the transform
    Transform* transform_ = nullptr;
    std::string tag_ = "Untagged";
    static inline uint64_t layerChanges_ = 0;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool persistent_ = false;
    bool tearingDown_ = false;
    size_t worldIndex_ = 0;
};

template <class T, class... Args>
T* SceneObject::addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "addComponent<T> needs a Component type");
    if constexpr (std::is_same_v<T, RectTransform>) {
        return makeRectTransform();
    } else if constexpr (std::is_base_of_v<Transform, T>) {
        static_assert(std::is_same_v<T, Transform>, "only Transform and RectTransform are transforms");
        return transform_;
    } else {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        // A destroyed object refuses the component, which is then already gone.
        return attach(std::move(component), phaseMaskOf<T>()) ? raw : nullptr;
    }
}

template <class T>
T* Component::getComponent() const {
    return owner_ ? owner_->getComponent<T>() : nullptr;
}

}  // namespace fern
