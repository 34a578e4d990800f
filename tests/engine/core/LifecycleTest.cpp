/*
 * Drives an engine frame by frame and checks in what order components are woken, started, updated,
 * disabled and destroyed. Most tests attach Recorder components, whose calls append lines such as
 * "a.update" to the fixture's shared journal, then step the engine and compare the journal with an
 * expected sequence. Clearing the journal between steps limits a check to what happened since, and
 * without() drops the kinds of line a test does not care about. Callbacks set on a Recorder let a
 * test create, destroy or throw from inside a running call.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "CoreTestSupport.h"
#include "engine/core/FrameHooks.h"
#include "engine/core/FrameProfiler.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace fern::test {
namespace {

using ::testing::ElementsAre;

// Overrides no per-frame method: it must stay off every phase list.
class Quiet : public Component {
public:
    FERN_OBJECT(Quiet, Component)
    int enables = 0;
    // Counted to show that the component lives and gets its calls although it is on no phase list;
    // onEnable is not a phase and adds no bit to the mask.
    void onEnable() override { ++enables; }
};

// Overrides nothing itself, so its phase mask can only come from the overrides it inherits.
class Inherits : public Recorder {
public:
    FERN_OBJECT(Inherits, Recorder)
};

// The masks are compile-time constants, so a wrong one stops the build before a test runs.
static_assert(phaseMaskOf<Quiet>() == 0);
// Recorder has a start bit besides its three phases, as start is found through the same mask.
static_assert(phaseMaskOf<Recorder>() == (phaseBit(Phase::FixedUpdate) | phaseBit(Phase::Update) |
                                          phaseBit(Phase::LateUpdate) | kStartBit));
// Inherited overrides must count: a mask built only from what a class declares itself would be 0
// here, and such components would silently never update.
static_assert(phaseMaskOf<Inherits>() == phaseMaskOf<Recorder>());

class LifecycleTest : public EngineTest {};

// Waking and enabling happen inside addComponent, before a frame runs. Start waits for the first
// step and comes ahead of that frame's fixed step. The 0.02 s frame holds one fixed step, while
// the 0.01 s frame after it holds none and has no second start.
TEST_F(LifecycleTest, CallsRunInTheUsualOrderAcrossTheFirstFrames) {
    SceneObject* o = SceneObject::create("A");
    o->addComponent<Recorder>("a");
    EXPECT_THAT(journal, ElementsAre("a.awake", "a.onEnable"));
    journal.clear();
    engine->step(0.02);
    EXPECT_THAT(journal, ElementsAre("a.start", "a.fixedUpdate", "a.update", "a.lateUpdate"));
    journal.clear();
    engine->step(0.01);  // not enough time for a fixed step
    EXPECT_THAT(journal, ElementsAre("a.update", "a.lateUpdate"));
}

// With a fixed step of 0.02 s, a frame of 0.1 s gives 5 steps. Two frames of 0.01 s give 1 between
// them, because time too short for a step is carried over to the next frame.
TEST_F(LifecycleTest, FixedStepsFollowTheScaledTimeAndAreCapped) {
    SceneObject::create("A")->addComponent<Recorder>("a");
    // Counts the fixed steps since the previous call; clearing the journal here is what makes each
    // result stand for only the frames stepped in between.
    auto fixedSteps = [&] {
        int n = 0;
        for (const auto& line : journal)
            n += line == "a.fixedUpdate";
        journal.clear();
        return n;
    };
    engine->step(0.1);
    EXPECT_EQ(fixedSteps(), 5);
    engine->step(0.01);
    engine->step(0.01);
    EXPECT_EQ(fixedSteps(), 1);
    // A long hitch only counts maximumDeltaTime (1/3 s) worth of steps.
    engine->step(5.0);
    // 0.3333 / 0.02 = 16.67, so 16 whole steps; uncapped, 5 s would give about 250.
    EXPECT_EQ(fixedSteps(), 16);
    // At scale 0 the frame adds no scaled time, so no fixed step comes due however long the frame
    // is.
    engine->time().setTimeScale(0.0f);
    engine->step(0.1);
    EXPECT_EQ(fixedSteps(), 0);
}

TEST_F(LifecycleTest, OnlyOverridingComponentsAreOnThePhaseLists) {
    SceneObject* o = SceneObject::create("A");
    Quiet* q = o->addComponent<Quiet>();
    o->addComponent<Recorder>("a");
    engine->step(0.02);
    // Quiet was enabled like its neighbour, so the list sizes of 1 below are Recorder's entries
    // alone.
    EXPECT_EQ(q->enables, 1);
    EXPECT_EQ(engine->world().phaseListSize(Phase::Update), 1u);
    EXPECT_EQ(engine->world().phaseListSize(Phase::LateUpdate), 1u);
    EXPECT_EQ(engine->world().phaseListSize(Phase::FixedUpdate), 1u);
}

// The new component wakes and is enabled inside addComponent, in the middle of a's update, but
// gets neither update nor lateUpdate in that frame. The next frame begins with its start, ahead of
// a's update, and from then on it runs after a.
TEST_F(LifecycleTest, ObjectCreatedDuringUpdateWakesAtOnceAndStartsNextFrame) {
    SceneObject* o = SceneObject::create("A");
    Recorder* a = o->addComponent<Recorder>("a");
    // Gets a's own start out of the way, so that the journal below holds only the effects of the
    // creation.
    engine->step(0.01);
    journal.clear();
    a->onUpdate = [](Recorder& self) {
        // Makes the callback run once; otherwise the next frame would create another B.
        self.onUpdate = nullptr;
        SceneObject::create("B")->addComponent<Recorder>("b");
    };
    engine->step(0.01);
    EXPECT_THAT(without({"fixedUpdate"}), ElementsAre("a.update", "b.awake", "b.onEnable", "a.lateUpdate"));
    journal.clear();
    engine->step(0.01);
    EXPECT_THAT(without({"fixedUpdate"}),
                ElementsAre("b.start", "a.update", "b.update", "a.lateUpdate", "b.lateUpdate"));
}

// A deferred destroy has two stages. The object counts as dead at once, so b gets no update in the
// rest of the frame, but onDisable and onDestroy run and the memory goes only at the frame's end,
// after lateUpdate.
TEST_F(LifecycleTest, ComponentDestroyedDuringUpdateIsNotUpdatedAgainAndTornDownAtFrameEnd) {
    SceneObject* o = SceneObject::create("A");
    Recorder* a = o->addComponent<Recorder>("a");
    SceneObject* other = SceneObject::create("B");
    Recorder* b = other->addComponent<Recorder>("b");
    engine->step(0.01);
    journal.clear();
    // Refs are needed because the raw pointers b and other dangle after the step.
    Ref<Recorder> weakB(b);
    Ref<SceneObject> weakOther(other);
    a->onUpdate = [&](Recorder& self) {
        self.onUpdate = nullptr;
        engine->world().destroy(other);
        // alive() turns false as soon as destruction is requested, while get() still hands out the
        // pointer until the object is really gone.
        EXPECT_FALSE(weakOther.alive());
        EXPECT_NE(weakOther.get(), nullptr);  // still there until the frame ends
    };
    engine->step(0.01);
    EXPECT_THAT(without({"fixedUpdate"}),
                ElementsAre("a.update", "a.lateUpdate", "b.onDisable", "b.onDestroy"));
    EXPECT_EQ(weakB.get(), nullptr);
    EXPECT_EQ(weakOther.get(), nullptr);
    EXPECT_EQ(SceneObject::find("B"), nullptr);
}

// The profiler names where a frame went: component calls by type (also for a component that destroys its
// own object in its call), hooks and render callbacks by their names; off, it keeps nothing.
TEST_F(LifecycleTest, FrameProfilerTimesComponentCallsByTypeAndHooksByName) {
    // The object is not kept, as only the number of calls to its component matters.
    SceneObject::create("A")->addComponent<Recorder>("a");
    Recorder* b = SceneObject::create("B")->addComponent<Recorder>("b");
    int hook = FrameHooks::add([] {}, "test hook");
    int render = engine->addRenderCallback([] {}, 0, "test render");
    // Looks an entry up by name in the last frame's list; 0 means the name was not recorded.
    auto calls = [](std::string_view name) {
        for (const FrameProfiler::Entry& e : FrameProfiler::lastFrame())
            if (e.name == name) return e.calls;
        return 0;
    };

    // Also takes both components through their start, so that the start calls do not add to the
    // counts below.
    engine->step(0.02);
    EXPECT_TRUE(FrameProfiler::lastFrame().empty());

    FrameProfiler::setEnabled(true);
    // b removes its own object from inside its update, so its lateUpdate never comes: 3 calls of a
    // and 2 of b make the 5 expected below. The call that destroyed its component must still be
    // counted.
    b->onUpdate = [this](Recorder& self) { engine->world().destroyImmediate(self.sceneObject()); };
    engine->step(0.02);  // fixedUpdate, update and lateUpdate of a; fixedUpdate and update of b
    EXPECT_EQ(calls("Recorder"), 5);
    EXPECT_EQ(calls("test hook"), 1);
    EXPECT_EQ(calls("test render"), 1);
    const auto& frame = FrameProfiler::lastFrame();
    // Entries run from the slowest to the fastest; equal times are allowed, since the comparison
    // is strict.
    EXPECT_TRUE(std::is_sorted(frame.begin(), frame.end(),
                               [](const auto& x, const auto& y) { return x.seconds > y.seconds; }));
    engine->step(0.02);
    // Only a is left, with one call in each phase. The count starts afresh each frame instead of
    // adding to the earlier 5.
    EXPECT_EQ(calls("Recorder"), 3);

    FrameProfiler::setEnabled(false);
    engine->step(0.02);
    // Switching off also drops the entries of the last profiled frame, once a step has run.
    EXPECT_TRUE(FrameProfiler::lastFrame().empty());
    FrameHooks::remove(hook);
    engine->removeRenderCallback(render);
}

// Starts run before the updates of the same frame, so a component that asks for its own
// destruction in start must be passed over by the phases that follow. It is torn down when that
// frame ends.
TEST_F(LifecycleTest, DestroyDuringStartSkipsUpdates) {
    SceneObject* o = SceneObject::create("A");
    Recorder* a = o->addComponent<Recorder>("a");
    a->onStart = [&](Recorder& self) { engine->world().destroy(&self); };
    engine->step(0.01);
    EXPECT_THAT(without({"fixedUpdate"}),
                ElementsAre("a.awake", "a.onEnable", "a.start", "a.onDisable", "a.onDestroy"));
    // Only the component was destroyed, so the object o is still valid to ask.
    EXPECT_EQ(o->getComponent<Recorder>(), nullptr);
    EXPECT_EQ(o->componentCount(), 1u);  // the transform stays
}

// activeSelf is an object's own switch, activeInHierarchy also takes in its ancestors. Switching
// the parent off leaves the child's own switch on, which is why the child comes back by itself
// when the parent does.
TEST_F(LifecycleTest, DeactivatingAParentDisablesTheSubtreeParentFirst) {
    SceneObject* parent = SceneObject::create("P");
    SceneObject* child = SceneObject::create("C");
    child->transform()->setParent(parent->transform());
    parent->addComponent<Recorder>("p");
    child->addComponent<Recorder>("c");
    engine->step(0.01);
    journal.clear();

    parent->setActive(false);
    EXPECT_THAT(without({"fixedUpdate"}), ElementsAre("p.onDisable", "c.onDisable"));
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    journal.clear();
    engine->step(0.01);
    EXPECT_TRUE(without({"fixedUpdate"}).empty());
    // The two frames of 0.01 s add up to one fixed step, so an entirely empty journal shows that
    // fixedUpdate is held back too.
    EXPECT_TRUE(journal.empty());

    parent->setActive(true);
    engine->step(0.01);
    // No start lines: both components started in the first frame, and being enabled again does not
    // repeat it.
    EXPECT_THAT(without({"fixedUpdate"}), ElementsAre("p.onEnable", "c.onEnable", "p.update", "c.update",
                                                      "p.lateUpdate", "c.lateUpdate"));
}

// Adding a component to an inactive object postpones its awake until the object is activated. Then
// awake and onEnable run inside setActive, and start follows with the next frame.
TEST_F(LifecycleTest, ComponentOnInactiveObjectWakesWhenTheObjectFirstBecomesActive) {
    SceneObject* o = SceneObject::create("A");
    o->setActive(false);
    Recorder* a = o->addComponent<Recorder>("a");
    engine->step(0.01);
    EXPECT_TRUE(journal.empty());
    o->setActive(true);
    EXPECT_THAT(without({"fixedUpdate"}), ElementsAre("a.awake", "a.onEnable"));
    journal.clear();
    engine->step(0.01);
    EXPECT_THAT(without({"fixedUpdate"}), ElementsAre("a.start", "a.update", "a.lateUpdate"));
    journal.clear();
    // Disabled components still wake with their object, but neither enable nor start.
    SceneObject* p = SceneObject::create("B");
    p->setActive(false);
    Recorder* b = p->addComponent<Recorder>("b");
    b->setEnabled(false);
    p->setActive(true);
    engine->step(0.01);
    // The update lines have to be filtered out because a is still active and goes on updating;
    // what remains shows b woken but neither enabled nor started.
    EXPECT_THAT(without({"fixedUpdate", "update", "lateUpdate"}), ElementsAre("b.awake"));
    EXPECT_TRUE(a->isActiveAndEnabled());
    EXPECT_FALSE(b->isActiveAndEnabled());
}

// Start is owed once per component and is paid in the first frame in which the component is
// enabled. Here it is disabled before its first frame, so start moves to the second one. Disabling
// and enabling it later gives another onEnable and then goes straight on to update.
TEST_F(LifecycleTest, ReEnablingSendsOnEnableAgainButNeverASecondStart) {
    SceneObject* o = SceneObject::create("A");
    Recorder* a = o->addComponent<Recorder>("a");
    a->setEnabled(false);  // before its first frame: start waits
    engine->step(0.01);
    EXPECT_THAT(without({"fixedUpdate"}), ElementsAre("a.awake", "a.onEnable", "a.onDisable"));
    journal.clear();
    a->setEnabled(true);
    engine->step(0.01);
    a->setEnabled(false);
    engine->step(0.01);
    a->setEnabled(true);
    engine->step(0.01);
    EXPECT_THAT(without({"fixedUpdate"}),
                ElementsAre("a.onEnable", "a.start", "a.update", "a.lateUpdate", "a.onDisable", "a.onEnable",
                            "a.update", "a.lateUpdate"));
}

// Teardown makes two passes over the subtree, each parent first: everything is disabled before
// anything gets onDestroy. So a component's onDestroy finds the rest of the subtree already
// disabled.
TEST_F(LifecycleTest, DestroyingAParentTearsDownChildrenInTheDocumentedOrder) {
    SceneObject* parent = SceneObject::create("P");
    SceneObject* child = SceneObject::create("C");
    child->transform()->setParent(parent->transform());
    parent->addComponent<Recorder>("p");
    child->addComponent<Recorder>("c");
    Ref<SceneObject> weakChild(child);
    journal.clear();
    engine->world().destroyImmediate(parent);
    EXPECT_THAT(without({"fixedUpdate"}),
                ElementsAre("p.onDisable", "c.onDisable", "p.onDestroy", "c.onDestroy"));
    // destroyImmediate does not wait for the frame's end, so the objects are gone here without a
    // step.
    EXPECT_EQ(weakChild.get(), nullptr);
    EXPECT_EQ(engine->world().objectCount(), 0u);
    EXPECT_TRUE(engine->world().roots().empty());
}

// onDestroy is the counterpart of awake. A component whose object was never active has had no
// awake, so it goes without a line in the journal, while the object itself is still removed.
TEST_F(LifecycleTest, NeverAwokenComponentsGetNoOnDestroy) {
    SceneObject* o = SceneObject::create("A");
    o->setActive(false);
    o->addComponent<Recorder>("a");
    engine->world().destroy(o);
    engine->step(0.01);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(engine->world().objectCount(), 0u);
}

// The delay of 0.5 s sees 0.3 s, then nothing at scale 0, then 0.3 s more, and runs out in the
// third frame at 0.6 s. Counted in real time it would have run out in the second frame, where the
// object must still be alive.
TEST_F(LifecycleTest, DelayedDestroyCountsScaledSeconds) {
    SceneObject* o = SceneObject::create("A");
    Ref<SceneObject> weak(o);
    engine->world().destroy(o, 0.5f);
    engine->step(0.3);
    EXPECT_TRUE(weak.alive());
    engine->time().setTimeScale(0.0f);
    engine->step(0.3);
    EXPECT_TRUE(weak.alive());
    engine->time().setTimeScale(1.0f);
    engine->step(0.3);
    EXPECT_EQ(weak.get(), nullptr);
}

// A change of parent can switch an object off or on without setActive. Both effects come inside
// setParent, with no step needed, and the component is not woken a second time.
TEST_F(LifecycleTest, ReparentingUnderAnInactiveParentDisablesAndBack) {
    SceneObject* hidden = SceneObject::create("Hidden");
    hidden->setActive(false);
    SceneObject* o = SceneObject::create("A");
    o->addComponent<Recorder>("a");
    journal.clear();
    o->transform()->setParent(hidden->transform());
    EXPECT_FALSE(o->activeInHierarchy());
    o->transform()->setParent(nullptr);
    EXPECT_TRUE(o->activeInHierarchy());
    EXPECT_THAT(without({"fixedUpdate"}), ElementsAre("a.onDisable", "a.onEnable"));
}

// Being awake is what counts, not being active: b was woken before its object was switched off and
// still gets the notices, while c was added to an inactive object and gets none. Each notice
// reaches all receivers before the next one goes out. Quit is sent twice but delivered once.
TEST_F(LifecycleTest, ApplicationNoticesReachEveryAwakeComponent) {
    SceneObject* a = SceneObject::create("A");
    a->addComponent<Recorder>("a");
    SceneObject* b = SceneObject::create("B");
    b->addComponent<Recorder>("b");
    b->setActive(false);
    SceneObject* c = SceneObject::create("C");
    c->setActive(false);
    c->addComponent<Recorder>("c");  // never awake
    journal.clear();
    engine->sendApplicationPause(true);
    engine->sendApplicationFocus(false);
    engine->sendApplicationQuit();
    engine->sendApplicationQuit();
    EXPECT_THAT(without({"fixedUpdate"}),
                ElementsAre("a.pause", "b.pause", "a.blur", "b.blur", "a.quit", "b.quit"));
}

TEST_F(LifecycleTest, AComponentThrowingIsLoggedAndTheFrameGoesOn) {
    LogCapture log;
    SceneObject* o = SceneObject::create("A");
    Recorder* a = o->addComponent<Recorder>("a");
    o->addComponent<Recorder>("b");
    // Not cleared after the first throw, so a goes on throwing in each later frame as well.
    a->onUpdate = [](Recorder&) { throw std::runtime_error("boom"); };
    engine->step(0.01);
    EXPECT_TRUE(log.contains("update of Recorder on 'A' threw: boom"));
    // b comes after a on the same object, so its update shows that the exception did not end the
    // phase.
    EXPECT_NE(std::find(journal.begin(), journal.end(), "b.update"), journal.end());

    // A component that tears its own object down and then throws is named by its type only: it is gone.
    SceneObject* c = SceneObject::create("C");
    c->addComponent<Recorder>("c")->onUpdate = [this](Recorder& self) {
        engine->world().destroyImmediate(self.sceneObject());
        throw std::runtime_error("gone");
    };
    engine->step(0.01);
    // The log line cannot give the object's name, as reading it would touch an object freed during
    // the call.
    EXPECT_TRUE(log.contains("update of Recorder (objects were destroyed during the call) threw: gone"));
}

// Changes the list of the phase that is being walked: b is disabled, c is freed and d is added
// while a's update runs. Neither b nor c may be called afterwards, and d must wait for the next
// frame, where it starts before the updates begin.
TEST_F(LifecycleTest, ComponentsAddedDuringAPhaseWaitAndRemovedOnesAreSkipped) {
    SceneObject* o = SceneObject::create("A");
    Recorder* a = o->addComponent<Recorder>("a");
    Recorder* b = o->addComponent<Recorder>("b");
    Recorder* c = o->addComponent<Recorder>("c");
    engine->step(0.01);
    journal.clear();
    a->onUpdate = [&](Recorder& self) {
        self.onUpdate = nullptr;
        b->setEnabled(false);
        engine->world().destroyImmediate(c);
        // d wakes and is enabled right here, which is why those lines are filtered out of the
        // first check.
        o->addComponent<Recorder>("d");
    };
    engine->step(0.01);
    EXPECT_THAT(without({"fixedUpdate", "onEnable", "awake", "onDisable", "onDestroy"}),
                ElementsAre("a.update", "a.lateUpdate"));
    journal.clear();
    engine->step(0.01);
    EXPECT_THAT(without({"fixedUpdate"}),
                ElementsAre("d.start", "a.update", "d.update", "a.lateUpdate", "d.lateUpdate"));
}

// An object keeps its transform for as long as it lives, so both the deferred and the immediate
// destroy log a message and leave it in place.
TEST_F(LifecycleTest, DestroyingATransformIsRefused) {
    LogCapture log;
    SceneObject* o = SceneObject::create("A");
    engine->world().destroy(o->transform());
    engine->world().destroyImmediate(o->transform());
    engine->step(0.01);
    EXPECT_NE(o->transform(), nullptr);
    EXPECT_TRUE(log.contains("cannot destroy the Transform of 'A'"));
}

// A bare name matches at any depth, while a path must list the parents in order, so "Child/Root"
// finds nothing. Inactive objects are left out.
TEST_F(LifecycleTest, FindLooksUpActiveObjectsByNameOrPath) {
    SceneObject* root = SceneObject::create("Root");
    SceneObject* child = SceneObject::create("Child");
    child->transform()->setParent(root->transform());
    SceneObject* hidden = SceneObject::create("Hidden");
    hidden->setActive(false);
    EXPECT_EQ(SceneObject::find("Child"), child);
    EXPECT_EQ(SceneObject::find("Root/Child"), child);
    EXPECT_EQ(SceneObject::find("/Root/Child"), child);
    EXPECT_EQ(SceneObject::find("Child/Root"), nullptr);
    EXPECT_EQ(SceneObject::find("Hidden"), nullptr);
    EXPECT_EQ(SceneObject::find(""), nullptr);
}

TEST_F(LifecycleTest, ShutdownTearsEverythingDown) {
    SceneObject::create("A")->addComponent<Recorder>("a");
    engine->step(0.01);
    journal.clear();
    // Destroying the engine in the middle of a test must tear down live objects with the usual
    // calls and leave no current engine behind.
    engine.reset();
    EXPECT_THAT(without({"fixedUpdate"}), ElementsAre("a.onDisable", "a.onDestroy"));
    EXPECT_EQ(Engine::current(), nullptr);
}

}  // namespace
}  // namespace fern::test
