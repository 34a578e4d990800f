#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Phases.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace fern {

class SceneObject;
class Transform;
class World;

// A piece of behaviour or data on a scene object. Lifecycle methods are called by the engine:
//   awake        once, when the component first exists on an object active in the hierarchy
//   onEnable     each time it becomes enabled and active in the hierarchy (onDisable: the reverse)
//   start        once, before its first fixedUpdate / update / lateUpdate
//   fixedUpdate, update, lateUpdate   every frame, only for classes that override them
//   onGui        every frame after the cameras rendered, only for classes that override it
//   onDestroy    once, when it is torn down (only if awake ran)
// Override these as public members: the per-frame phases are detected from the class at compile time.
class Component : public Object {
public:
    FERN_OBJECT(Component, Object)

    Component();
    ~Component() override;

    SceneObject* sceneObject() const { return owner_; }
    Transform* transform() const;

    // A Transform is always enabled; setEnabled() is ignored for it.
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled and on an object active in the hierarchy, with onEnable delivered.
    bool isActiveAndEnabled() const { return enabledActive_; }

    // Phase bits of this component's class (see Phases.h).
    uint8_t phases() const { return phases_; }

    template <class T>
    T* getComponent() const;

    // Runs the routine's first segment at once. Routines stop when the component is destroyed or its object
    // becomes inactive in the hierarchy (not when only the component is disabled). On an inactive object the
    // routine is refused with an error and an empty handle is returned.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(const RoutineHandle& handle);
    void stopAllRoutines();

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onGui() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onApplicationFocus(bool /*focused*/) {}
    virtual void onApplicationQuit() {}

    // A named message with one text argument, as the platform side sends them to a scene object by name
    // (SceneObject::sendMessage). Return true when the component handles `method`.
    virtual bool receiveMessage(std::string_view /*method*/, std::string_view /*argument*/) { return false; }

    // Only for components created outside addComponent / the registry (their phases default to none).
    void setPhases(uint8_t phases) { phases_ = phases; }

private:
    friend class World;
    friend class SceneObject;
    friend class PhaseList;
    friend class RoutineScheduler;

    void markForDestroy() { markDestroyed(); }

    SceneObject* owner_ = nullptr;
    uint8_t phases_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledActive_ = false;
    bool started_ = false;
    bool startPending_ = false;
    bool tearingDown_ = false;
    bool isTransform_ = false;
    int32_t phaseSlot_[kPhaseCount] = {-1, -1, -1, -1};
    int32_t routineCount_ = 0;
};

}  // namespace fern
