/*
 * Owns the scene objects and drives their components through awake, enable, start, the frame
 * phases and destruction. State changes arrive through componentChanged and hierarchyChanged and
 * end in refresh, which compares flags with what was last reported and calls what is due. Enabled
 * components sit in per-phase lists, joining them after start has run. Destruction marks objects
 * at once, queues them, and tears them down in processDestroys. Since callbacks can create,
 * disable or destroy anything, loops work on snapshots of Refs, and flags are set before the call
 * they describe.
 */
#include "engine/core/World.h"

#include <cmath>
#include <exception>
#include <string>

#include "engine/core/FrameProfiler.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"

namespace fern {

namespace {

std::string describe(const Component* c) {
    std::string text(c->type().name);
    if (c->sceneObject()) text += " on '" + c->sceneObject()->name() + "'";
    return text;
}

// What a failed component was, said safely: the call may have torn down the component (or its object) before
// it threw. Nothing torn down since the call began means the component is there; otherwise only its type is
// known for sure. (A Ref would tell exactly, but it costs two atomic operations on every per-frame call.)
std::string describeAfterCall(Component* c, uint64_t teardownsBefore, const TypeInfo& type) {
    if (Object::teardownCount() == teardownsBefore) return describe(c);
    return std::string(type.name) + " (objects were destroyed during the call)";
}

// A component's failure is logged and the frame goes on with the next one.
template <class F>
inline void guarded(Component* c, const char* what, F&& f) {
    // Read before the call, while the component is certain to exist; the type info is static and
    // outlives it.
    const TypeInfo& type = c->type();
    const uint64_t teardowns = Object::teardownCount();
    try {
        f();
    } catch (const std::exception& e) {
        Log::exception(std::string(what) + " of " + describeAfterCall(c, teardowns, type) + " threw: " + e.what(),
                       "");
    } catch (...) {
        Log::exception(std::string(what) + " of " + describeAfterCall(c, teardowns, type) + " threw", "");
    }
}

// A per-frame phase call, timed by component type while the frame profiler is on (the type is read first:
// the call may destroy its component).
template <class F>
inline void phaseCall(Component* c, const char* what, F&& f) {
    // With the profiler off, the extra cost is this one test.
    if (!FrameProfiler::enabled()) return guarded(c, what, f);
    FrameProfiler::Scope timed(c->type().name);
    guarded(c, what, f);
}

// A snapshot that outlasts changes to the component list: a Ref to a component destroyed in the
// meantime yields null. The Transform is included, so users of the list filter it out where it
// matters.
std::vector<Ref<Component>> componentRefs(const SceneObject* o) {
    std::vector<Ref<Component>> refs;
    refs.reserve(o->componentCount());
    for (size_t i = 0; i < o->componentCount(); ++i)
        refs.emplace_back(o->componentAt(i));
    return refs;
}

// Parents come before their children; deletion walks this order backwards. The pointers are raw
// and do not notice a deleted object.
void collectTree(SceneObject* o, std::vector<SceneObject*>& out) {
    out.push_back(o);
    Transform* t = o->transform();
    for (int i = 0; i < t->childCount(); ++i)
        collectTree(t->child(i)->sceneObject(), out);
}

}  // namespace

World::World(Time& time) : time_(time), routines_(time) {}

World::~World() {
    // Run in the destructor body, while the lists, queues and routines that the callbacks may use
    // still exist.
    destroyAll();
}

SceneObject* World::createObject(std::string name, bool ui) {
    std::unique_ptr<SceneObject> object(new SceneObject(*this, std::move(name), ui));
    SceneObject* raw = object.get();
    // Remembering the slot lets deleteObject remove the object without a search.
    raw->worldIndex_ = objects_.size();
    objects_.push_back(std::move(object));
    // A new object starts as a root and moves when setParent is called.
    roots_.push_back(raw->transform_);
    return raw;
}

// ---- activation -------------------------------------------------------------------------------------------

void World::componentChanged(Component* c) {
    if (hold_ > 0) {
        // While lifecycle calls are held, the owner is noted rather than the component. Comparing
        // with the last entry merges runs of changes to one object; other duplicates do no harm,
        // because refresh acts on differences.
        if (held_.empty() || held_.back().get() != c->owner_) held_.emplace_back(c->owner_);
        return;
    }
    refresh(c);
}

void World::hierarchyChanged(SceneObject* object) {
    std::vector<Ref<SceneObject>> changed;
    auto update = [&changed](auto& self, SceneObject* o) -> void {
        Transform* parent = o->transform_->parent_;
        // Needs the parent's flag to be current, which the top-down walk provides.
        bool now = o->activeSelf_ && (!parent || parent->owner_->activeInHierarchy_);
        // Descendants depend on this flag alone, so if it did not change the walk can stop. Moving
        // an active object under an inactive one flips it to false and descends, but passes over a
        // child that was already inactive.
        if (now == o->activeInHierarchy_) return;
        o->activeInHierarchy_ = now;
        changed.emplace_back(o);
        for (Transform* child : o->transform_->children_)
            self(self, child->owner_);
    };
    // All flags in the subtree settle before a callback runs, so onEnable and onDisable see a
    // consistent hierarchy.
    update(update, object);
    if (hold_ > 0) {
        held_.insert(held_.end(), changed.begin(), changed.end());
        return;
    }
    for (auto& ref : changed) {
        SceneObject* o = ref.get();
        if (!o) continue;
        for (auto& c : componentRefs(o))
            if (Component* p = c.get()) refresh(p);
    }
}

void World::releaseLifecycle() {
    // Holds nest: going from 2 to 1 does nothing, and the release that reaches 0 delivers the
    // changes.
    if (hold_ == 0 || --hold_ > 0) return;
    // Taken out of the member first, as callbacks may open a new hold and append to held_.
    std::vector<Ref<SceneObject>> held = std::move(held_);
    held_.clear();
    for (auto& ref : held) {
        SceneObject* o = ref.get();
        if (!o) continue;
        for (auto& c : componentRefs(o))
            if (Component* p = c.get()) refresh(p);
    }
}

void World::refresh(Component* c) {
    if (c->isTransform_ || c->isDestroyed()) return;
    SceneObject* o = c->owner_;
    if (!o->activeInHierarchy_) {
        // Routines end with the object's activity even if the component itself was disabled and
        // gets no onDisable.
        if (c->routineCount_ > 0) routines_.stopAllOf(c);
        if (c->enabledActive_) disable(c);
        return;
    }
    // awake depends on the object being active, not on enabled_, so a disabled component is awoken
    // too. The flag is set first so that a nested refresh cannot call it twice.
    if (!c->awoken_) {
        c->awoken_ = true;
        guarded(c, "awake", [c] { c->awake(); });
        // awake may have deactivated or destroyed its own object; that change brought the state up to date.
        if (c->isDestroyed() || !o->activeInHierarchy_) return;
    }
    // Acting when the wish and the reported state differ makes repeated refreshes harmless.
    if (c->enabled_ && !c->enabledActive_)
        enable(c);
    else if (!c->enabled_ && c->enabledActive_)
        disable(c);
}

void World::enable(Component* c) {
    c->enabledActive_ = true;
    if (!c->started_) {
        // A component with phases waits for runStarts before it joins the lists; one without any
        // counts as started here and is not queued.
        if (c->phases_ != 0) {
            if (!c->startPending_) {
                c->startPending_ = true;
                pendingStarts_.emplace_back(c);
            }
        } else {
            c->started_ = true;
        }
    } else {
        // Already started earlier, so it goes straight back into its phases.
        addToPhases(c);
    }
    guarded(c, "onEnable", [c] { c->onEnable(); });
}

void World::disable(Component* c) {
    c->enabledActive_ = false;
    // The entry in pendingStarts_ stays behind; runStarts skips it because this flag is cleared.
    c->startPending_ = false;
    removeFromPhases(c);
    guarded(c, "onDisable", [c] { c->onDisable(); });
}

void World::addToPhases(Component* c) {
    for (int i = 0; i < kPhaseCount; ++i)
        if (c->phases_ & phaseBit(static_cast<Phase>(i))) lists_[i].add(c);
}

void World::removeFromPhases(Component* c) {
    // A slot of 0 or more means membership, so removing a component that is in no list does
    // nothing.
    for (int i = 0; i < kPhaseCount; ++i)
        if (c->phaseSlot_[i] >= 0) lists_[i].remove(c);
}

// ---- frame phases -----------------------------------------------------------------------------------------

void World::runStarts() {
    // start may enable further components; looping until the queue is empty starts those in the
    // same call.
    while (!pendingStarts_.empty()) {
        std::vector<Ref<Component>> batch = std::move(pendingStarts_);
        pendingStarts_.clear();
        for (auto& ref : batch) {
            Component* c = ref.get();
            // Drops entries whose component was destroyed or disabled since queueing, and the
            // second of two entries left by a disable and re-enable.
            if (!c || !c->startPending_ || c->isDestroyed()) continue;
            c->startPending_ = false;
            c->started_ = true;
            guarded(c, "start", [c] { c->start(); });
            // Joining the lists after start keeps update from running first; a component that
            // disabled itself in start stays out.
            if (ref.get() && c->enabledActive_ && !c->isDestroyed()) addToPhases(c);
        }
    }
}

void World::runFixedUpdate() {
    // The fixed indices here and below must match the numbering of Phase, because addToPhases puts
    // a component into lists_[i] for bit i.
    lists_[0].run([](Component* c) { phaseCall(c, "fixedUpdate", [c] { c->fixedUpdate(); }); });
}

void World::runUpdate() {
    lists_[1].run([](Component* c) { phaseCall(c, "update", [c] { c->update(); }); });
}

void World::runLateUpdate() {
    lists_[2].run([](Component* c) { phaseCall(c, "lateUpdate", [c] { c->lateUpdate(); }); });
}

void World::runGui() {
    lists_[3].run([](Component* c) { phaseCall(c, "onGui", [c] { c->onGui(); }); });
}

// Collects every component before the first call, then checks each again just before its turn, as
// earlier calls may have destroyed it. Disabled components are included once they have been
// awoken.
template <class F>
void World::forEachLive(F&& f) {
    std::vector<Ref<Component>> all;
    std::vector<SceneObject*> tree;
    for (Transform* root : roots_)
        collectTree(root->owner_, tree);
    for (SceneObject* o : tree)
        for (auto& c : componentRefs(o))
            all.push_back(std::move(c));
    for (auto& ref : all) {
        Component* c = ref.get();
        if (c && !c->isTransform_ && c->awoken_ && !c->isDestroyed()) f(c);
    }
}

void World::broadcastPause(bool paused) {
    forEachLive(
        [paused](Component* c) { guarded(c, "onApplicationPause", [&] { c->onApplicationPause(paused); }); });
}

void World::broadcastFocus(bool focused) {
    forEachLive([focused](Component* c) {
        guarded(c, "onApplicationFocus", [&] { c->onApplicationFocus(focused); });
    });
}

void World::broadcastQuit() {
    forEachLive([](Component* c) { guarded(c, "onApplicationQuit", [c] { c->onApplicationQuit(); }); });
}

// ---- destruction ------------------------------------------------------------------------------------------

void World::destroy(Object* object, float delaySeconds) {
    // An object already marked is ignored, so destroying it twice queues it once.
    if (!object || object->isDestroyed()) return;
    if (std::isfinite(delaySeconds) && delaySeconds > 0.0f) {
        // Due by the scaled clock: at time 10 a delay of 2.5 falls due at 12.5, and a time scale
        // of 0 holds it back. Until then the object is not marked and lives on normally. A
        // negative or non-finite delay counts as none.
        delayedDestroys_.emplace_back(time_.exactTime() + delaySeconds, Ref<Object>(object));
        return;
    }
    if (auto* o = objectCast<SceneObject>(object)) {
        if (o->world_ != this) return;
        // The whole subtree is marked now, but the root alone is queued, since tearDown gathers
        // the descendants itself.
        markTree(o);
        destroyQueue_.emplace_back(o);
        return;
    }
    if (auto* c = objectCast<Component>(object)) {
        if (c->isTransform_) {
            Log::error("cannot destroy the Transform of '" + c->owner_->name() +
                       "'; destroy the object instead");
            return;
        }
        if (!c->owner_ || c->owner_->world_ != this) return;
        // Frame calls and routines stop at once; onDisable and onDestroy wait for processDestroys.
        c->markForDestroy();
        c->startPending_ = false;
        removeFromPhases(c);
        if (c->routineCount_ > 0) routines_.stopAllOf(c);
        destroyQueue_.emplace_back(c);
        return;
    }
    Log::warning("destroy: '" + object->name() + "' is neither a scene object nor a component");
}

// Skips the queue and runs the callbacks before returning. An object already marked is still
// accepted, so this can bring forward a queued destruction.
void World::destroyImmediate(Object* object) {
    if (!object) return;
    if (auto* o = objectCast<SceneObject>(object)) {
        if (o->world_ == this) tearDown(o);
        return;
    }
    if (auto* c = objectCast<Component>(object)) {
        if (c->isTransform_) {
            Log::error("cannot destroy the Transform of '" + c->owner_->name() +
                       "'; destroy the object instead");
            return;
        }
        if (c->owner_ && c->owner_->world_ == this) tearDown(c);
        return;
    }
    Log::warning("destroyImmediate: '" + object->name() + "' is neither a scene object nor a component");
}

// Silences a subtree without running its callbacks, so it stays in the hierarchy, marked, until
// the teardown.
void World::markTree(SceneObject* object) {
    object->markForDestroy();
    for (auto& c : object->components_) {
        c->markForDestroy();
        c->startPending_ = false;
        removeFromPhases(c.get());
        if (c->routineCount_ > 0) routines_.stopAllOf(c.get());
    }
    for (Transform* child : object->transform_->children_)
        markTree(child->owner_);
}

void World::processDestroys() {
    if (!delayedDestroys_.empty()) {
        const double now = time_.exactTime();
        std::vector<Ref<Object>> due;
        std::erase_if(delayedDestroys_, [&](auto& entry) {
            if (entry.first > now) return false;
            due.push_back(entry.second);
            return true;
        });
        // Due objects take the normal path through destroy, which ignores the null of a Ref whose
        // object is already gone.
        for (auto& ref : due)
            destroy(ref.get());
    }
    // Callbacks may queue more destructions; these are handled in the same call, batch by batch.
    while (!destroyQueue_.empty()) {
        std::vector<Ref<Object>> queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& ref : queue) {
            Object* object = ref.get();
            if (auto* o = objectCast<SceneObject>(object))
                tearDown(o);
            else if (auto* c = objectCast<Component>(object))
                tearDown(c);
        }
    }
}

void World::tearDown(Component* c) {
    // Ends recursion when a callback destroys its own component again.
    if (c->tearingDown_) return;
    c->tearingDown_ = true;
    Ref<Component> alive(c);
    // Repeats what destroy did for a queued component, because destroyImmediate arrives here
    // without it.
    c->markForDestroy();
    c->startPending_ = false;
    removeFromPhases(c);
    if (c->routineCount_ > 0) routines_.stopAllOf(c);
    if (c->enabledActive_) {
        c->enabledActive_ = false;
        guarded(c, "onDisable", [c] { c->onDisable(); });
    }
    // A component that was never awoken gets no onDestroy.
    if (alive.get() && c->awoken_) guarded(c, "onDestroy", [c] { c->onDestroy(); });
    // The callbacks may have torn down the whole object, this component with it.
    if (!alive.get()) return;
    // Looked up after the callbacks, which may have changed the list.
    auto& list = c->owner_->components_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() != c) continue;
        releaseObject(*c);
        // Moved out so that the destructor runs after the erase, when the list no longer contains
        // the component.
        std::unique_ptr<Component> dead = std::move(*it);
        list.erase(it);
        break;
    }
}

void World::tearDown(SceneObject* root) {
    if (root->tearingDown_) return;
    std::vector<SceneObject*> notified;
    // Callbacks may add children to the dying tree; they go the same way, so repeat until nothing is new.
    for (;;) {
        std::vector<SceneObject*> tree, fresh;
        collectTree(root, tree);
        for (SceneObject* o : tree)
            if (!o->tearingDown_) fresh.push_back(o);
        if (fresh.empty()) break;
        for (SceneObject* o : fresh) {
            // A nested tearDown passes over objects with this flag, so the raw pointers in fresh
            // and notified stay valid through the callbacks.
            o->tearingDown_ = true;
            o->markForDestroy();
            for (auto& c : o->components_) {
                c->markForDestroy();
                c->startPending_ = false;
                removeFromPhases(c.get());
                if (c->routineCount_ > 0) routines_.stopAllOf(c.get());
            }
        }
        // Every enabled component of the batch hears onDisable before the first onDestroy, so
        // siblings still exist during both passes.
        for (SceneObject* o : fresh) {
            for (auto& ref : componentRefs(o)) {
                Component* c = ref.get();
                if (!c || !c->enabledActive_) continue;
                c->enabledActive_ = false;
                guarded(c, "onDisable", [c] { c->onDisable(); });
            }
        }
        for (SceneObject* o : fresh) {
            for (auto& ref : componentRefs(o)) {
                Component* c = ref.get();
                if (!c || c->tearingDown_) continue;
                c->tearingDown_ = true;
                if (c->awoken_) guarded(c, "onDestroy", [c] { c->onDestroy(); });
            }
        }
        notified.insert(notified.end(), fresh.begin(), fresh.end());
    }
    // Backwards, so that within a batch children are deleted before their parents.
    for (auto it = notified.rbegin(); it != notified.rend(); ++it)
        deleteObject(*it);
}

void World::deleteObject(SceneObject* object) {
    Transform* t = object->transform_;
    // Children that callbacks moved in after the teardown began are not part of it: they go to the root.
    std::vector<Transform*> children = t->children_;
    // Walks a copy because detach edits children_. A child that is itself being torn down is
    // merely unhooked and gets its own deleteObject call.
    for (Transform* child : children) {
        child->detach();
        if (!child->owner_->tearingDown_) {
            child->attachTo(nullptr, -1);
            // The child keeps its local values under no parent, so its world pose can change.
            child->markSubtreeDirty();
            hierarchyChanged(child->owner_);
        }
    }
    t->detach();
    for (auto it = object->components_.rbegin(); it != object->components_.rend(); ++it)
        releaseObject(**it);
    releaseObject(*object);
    size_t index = object->worldIndex_;
    // Held until the function returns, so the destructor runs with objects_ already in order.
    std::unique_ptr<SceneObject> dead = std::move(objects_[index]);
    // The last object fills the gap: deleting slot 1 of 5 moves the object from slot 4 to slot 1
    // and updates its index. Order in objects_ is therefore not stable.
    if (index + 1 != objects_.size()) {
        objects_[index] = std::move(objects_.back());
        objects_[index]->worldIndex_ = index;
    }
    objects_.pop_back();
}

void World::destroyAll() {
    // Callbacks can create new objects while the old ones go, so the passes are capped at 8 to
    // guarantee an end.
    for (int round = 0; round < 8 && !objects_.empty(); ++round) {
        std::vector<Ref<SceneObject>> roots;
        for (Transform* t : roots_)
            roots.emplace_back(t->owner_);
        for (auto& ref : roots)
            if (SceneObject* o = ref.get()) tearDown(o);
    }
    // Whatever callbacks kept creating during shutdown goes without callbacks.
    while (!objects_.empty()) {
        SceneObject* o = objects_.back().get();
        // Set by hand because tearDown, which normally sets these flags, is bypassed here.
        o->tearingDown_ = true;
        for (auto& c : o->components_)
            c->tearingDown_ = true;
        deleteObject(o);
    }
    routines_.stopAll();
    pendingStarts_.clear();
    destroyQueue_.clear();
    delayedDestroys_.clear();
    held_.clear();
}

// ---- look-ups ---------------------------------------------------------------------------------------------

SceneObject* World::find(std::string_view path) const {
    if (path.empty()) return nullptr;
    // A bare name searches all levels, root by root and parents before children, for the first
    // active match.
    if (path.find('/') == std::string_view::npos) {
        std::vector<SceneObject*> tree;
        for (Transform* root : roots_) {
            tree.clear();
            collectTree(root->owner_, tree);
            for (SceneObject* o : tree)
                if (o->activeInHierarchy_ && o->name() == path) return o;
        }
        return nullptr;
    }
    // A leading slash limits the search to roots: "/hud" leaves first as "hud" and rest empty,
    // which Transform::find answers with the root itself. "/hud/score" gives "hud" and "score".
    if (path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    for (Transform* root : roots_) {
        if (root->owner_->name() != first) continue;
        Transform* t = root->find(rest);
        // A missing or inactive match does not end the search; another root of the same name may
        // still have it.
        if (t && t->owner_->activeInHierarchy_) return t->owner_;
    }
    return nullptr;
}

std::vector<Component*> World::findComponents(const TypeInfo& type, bool includeInactive) const {
    std::vector<Component*> out;
    std::vector<SceneObject*> tree;
    for (Transform* root : roots_)
        collectTree(root->owner_, tree);
    for (SceneObject* o : tree) {
        // Objects marked for destruction are left out although they stay in the tree until
        // processDestroys.
        if (o->isDestroyed() || (!includeInactive && !o->activeInHierarchy_)) continue;
        for (auto& c : o->components_)
            if (c->isA(type) && !c->isDestroyed()) out.push_back(c.get());
    }
    return out;
}

}  // namespace fern
