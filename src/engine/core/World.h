#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/PhaseList.h"
#include "engine/core/Ref.h"
#include "engine/core/RoutineScheduler.h"

namespace fern {

class Component;
class SceneObject;
class Time;
class Transform;
struct TypeInfo;

// Owns every scene object and runs their lifecycle: the activation cascade, the start list, the per-frame
// phase lists, routines and deferred destruction.
//
// Destruction order (destroy at the end of the frame, or destroyImmediate at once): the whole subtree is
// marked destroyed first (every Ref reads not-alive, phase lists drop it), then onDisable runs parent first,
// then onDestroy parent first (each component in the order it was added), then the objects are deleted
// children first.
class World {
public:
    explicit World(Time& time);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    SceneObject* createObject(std::string name = "GameObject", bool ui = false);

    // Scene objects and components; `delaySeconds` is scaled time. Null or already destroyed: no-op.
    void destroy(Object* object, float delaySeconds = 0.0f);
    void destroyImmediate(Object* object);
    // Everything, at once (engine shutdown).
    void destroyAll();

    const std::vector<Transform*>& roots() const { return roots_; }
    SceneObject* find(std::string_view nameOrPath) const;
    std::vector<Component*> findComponents(const TypeInfo& type, bool includeInactive = false) const;
    size_t objectCount() const { return objects_.size(); }

    Time& time() const { return time_; }
    RoutineScheduler& routines() { return routines_; }
    size_t phaseListSize(Phase phase) const { return lists_[static_cast<int>(phase)].size(); }

    // Frame phases, in the order the engine calls them.
    void runStarts();
    void runFixedUpdate();
    void runUpdate();
    void runLateUpdate();
    // The immediate-mode GUI pass; the render system runs it after the cameras.
    void runGui();
    void processDestroys();

    // Delivered to every awake, not destroyed component.
    void broadcastPause(bool paused);
    void broadcastFocus(bool focused);
    void broadcastQuit();

    // While held, new components get no awake / onEnable; releasing the last hold delivers them in creation
    // order. Loaders hold the lifecycle so that awake sees every field and reference already filled.
    void holdLifecycle() { ++hold_; }
    void releaseLifecycle();

private:
    friend class SceneObject;
    friend class Transform;
    friend class Component;

    void componentChanged(Component* c);
    void hierarchyChanged(SceneObject* object);
    void refresh(Component* c);
    void enable(Component* c);
    void disable(Component* c);
    void addToPhases(Component* c);
    void removeFromPhases(Component* c);
    void markTree(SceneObject* object);
    void tearDown(SceneObject* object);
    void tearDown(Component* c);
    void deleteObject(SceneObject* object);
    template <class F>
    void forEachLive(F&& f);

    Time& time_;
    RoutineScheduler routines_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Transform*> roots_;
    PhaseList lists_[kPhaseCount] = {PhaseList(Phase::FixedUpdate), PhaseList(Phase::Update),
                                     PhaseList(Phase::LateUpdate), PhaseList(Phase::Gui)};
    std::vector<Ref<Component>> pendingStarts_;
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<std::pair<double, Ref<Object>>> delayedDestroys_;
    int hold_ = 0;
    std::vector<Ref<SceneObject>> held_;
};

}  // namespace fern
