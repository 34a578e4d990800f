/*
 * Pins how UIBaseItem runs actions: when they start, take steps, leave and get OnExit. Probes
 * write their steps into a shared trail, and frame() advances the engine by a fixed 1/16 s so that
 * the host ticks them. Much depends on whether a call comes from outside a tick or from within an
 * action's own step: outside, a stop removes and exits at once, while inside, additions and
 * removals take effect on the running list at the end of the tick and no exit is sent. The
 * remaining tests cover pausing, freezing and destruction of the host.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/RectTransform.h"
#include "host/actions/AcCallFuncOAction.h"
#include "host/actions/AcDelayTime.h"
#include "host/actions/AcMove.h"
#include "host/actions/AcQueue.h"
#include "host/actions/core/ActionTestSupport.h"
#include "host/ui/UIBaseItem.h"

namespace fern::host::test {
namespace {

using Game::AcAction;
using Game::AcCallFuncOAction;
using Game::AcDelayTime;
using Game::UIBaseItem;

// An action that records its time steps and exits, runs `onUpdate` in its steps and finishes on demand.
class Probe : public AcAction {
public:
    // Keeps a reference to the trail, so the vector must outlive the probe; the fixture's member
    // does.
    explicit Probe(std::vector<std::string>& trail, std::string name)
        : trail_(trail), name_(std::move(name)) {}
    void updateAction() override {
        ++updates;
        trail_.push_back(name_);
        // Runs after the name is recorded, so whatever the callback adds to the trail follows the
        // probe's own entry.
        if (onUpdate) onUpdate();
    }
    bool finish() const override { return done; }
    void OnExit() override { ++exits; }

    int updates = 0;
    int exits = 0;
    bool done = false;
    std::function<void()> onUpdate;

private:
    std::vector<std::string>& trail_;
    std::string name_;
};

class ActionHostTest : public ActionTest {
protected:
    void SetUp() override {
        ActionTest::SetUp();
        host = object("item", true)->addComponent<UIBaseItem>();
    }
    void TearDown() override {
        // The flag is static and shared by all hosts, so a test that stopped while paused would
        // freeze the hosts of later tests.
        UIBaseItem::m_pause = false;
        ActionTest::TearDown();
    }
    std::shared_ptr<Probe> probe(const char* name) { return std::make_shared<Probe>(trail, name); }
    // Runs every pending frame phase once with a frame of 1/16 s: the host ticks its actions in it.
    void frame() { ActionTest::frame(0.0625); }

    // A plain pointer to a component of an engine object; it dangles once a test destroys that
    // object.
    UIBaseItem* host = nullptr;
    std::vector<std::string> trail;
};

TEST_F(ActionHostTest, AnActionStartsAtOnceAndTakesItsFirstStepInTheNextTick) {
    int calls = 0;
    auto call = std::make_shared<AcCallFuncOAction>([&calls](SceneObject*) { ++calls; });
    auto a = probe("a");
    host->runAction(a);
    host->runAction(call);
    EXPECT_EQ(calls, 1) << "run at once";
    EXPECT_EQ(a->m_target.get(), host->sceneObject());
    EXPECT_EQ(a->updates, 0);
    EXPECT_TRUE(host->runningAction(a.get()));
    // A null argument asks whether any action is running at all.
    EXPECT_TRUE(host->runningAction(nullptr));
    frame();
    EXPECT_EQ(a->updates, 1);
    EXPECT_FALSE(host->runningAction(call.get())) << "finished actions leave at the end of the tick";
    EXPECT_EQ(calls, 1);
    a->done = true;
    frame();
    EXPECT_FALSE(host->runningAction(nullptr));
    EXPECT_EQ(a->exits, 0) << "finishing is not an exit";
    host->runAction(nullptr);
    host->stopAction(nullptr);
    EXPECT_FALSE(host->runningAction(nullptr));
}

TEST_F(ActionHostTest, ActionsTickInTheOrderTheyStarted) {
    auto a = probe("a"), b = probe("b"), c = probe("c");
    host->runAction(b);
    host->runAction(a);
    host->runAction(c);
    frame();
    frame();
    EXPECT_EQ(trail, (std::vector<std::string>{"b", "a", "c", "b", "a", "c"}));
}

TEST_F(ActionHostTest, StoppingOutsideATickRemovesAndExits) {
    auto a = probe("a"), b = probe("b");
    host->runAction(a);
    host->runAction(b);
    host->stopAction(a);
    EXPECT_EQ(a->exits, 1);
    EXPECT_FALSE(host->runningAction(a.get()));
    frame();
    EXPECT_EQ(trail, std::vector<std::string>{"b"});
}

TEST_F(ActionHostTest, StoppingInsideATickSkipsTheRestOfItAndDoesNotExit) {
    auto first = probe("first"), later = probe("later"), earlier = probe("earlier");
    host->runAction(earlier);
    host->runAction(first);
    host->runAction(later);
    // The two stops cover both sides of the running step: "later" must lose its turn in this tick,
    // while "earlier" has already had it. Neither gets OnExit, unlike a stop made outside the
    // tick.
    first->onUpdate = [&] {
        host->stopAction(later);    // not yet updated in this tick: it is not
        host->stopAction(earlier);  // already updated in this tick
    };
    frame();
    EXPECT_EQ(trail, (std::vector<std::string>{"earlier", "first"}));
    EXPECT_FALSE(host->runningAction(later.get()));
    EXPECT_FALSE(host->runningAction(earlier.get()));
    EXPECT_TRUE(host->runningAction(first.get()));
    EXPECT_EQ(later->exits + earlier->exits, 0);
}

TEST_F(ActionHostTest, RunningInsideATickStartsAtOnceAndJoinsAtTheEnd) {
    int calls = 0;
    auto spawner = probe("spawner");
    auto spawned = probe("spawned");
    spawner->onUpdate = [&] {
        // updates is raised before this callback runs, so it is 1 in the first tick only; without
        // the guard the second frame would start the spawned action again.
        if (spawner->updates != 1) return;
        host->runAction(std::make_shared<AcCallFuncOAction>([&calls](SceneObject*) { ++calls; }));
        host->runAction(spawned);
        EXPECT_EQ(calls, 1) << "started at once";
        EXPECT_FALSE(host->runningAction(spawned.get())) << "joins the list at the end of the tick";
    };
    host->runAction(spawner);
    frame();
    EXPECT_EQ(spawned->updates, 0);
    EXPECT_TRUE(host->runningAction(spawned.get()));
    frame();
    EXPECT_EQ(trail, (std::vector<std::string>{"spawner", "spawner", "spawned"}));
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionHostTest, RemoveAllOutsideATickExitsEverything) {
    auto a = probe("a"), b = probe("b");
    host->runAction(a);
    host->runAction(b);
    host->removeAllAction();
    EXPECT_EQ(a->exits, 1);
    EXPECT_EQ(b->exits, 1);
    EXPECT_FALSE(host->runningAction(nullptr));
    // The lists of pending additions and removals must be empty too, or a later tick could still
    // act on the removed actions.
    EXPECT_TRUE(host->m_actionsAdd.empty() && host->m_actionsDel.empty());
    frame();
    EXPECT_TRUE(trail.empty());
}

TEST_F(ActionHostTest, RemoveAllInsideATickStopsTheRunningOnesButNotTheNewOnes) {
    auto a = probe("a"), b = probe("b"), fresh = probe("fresh");
    host->runAction(a);
    host->runAction(b);
    a->onUpdate = [&] {
        // fresh is started before the removal, yet survives: it is still waiting to join, and
        // removeAllAction inside a tick stops only what is already running. b loses its turn, so
        // the trail holds just "a".
        host->runAction(fresh);
        host->removeAllAction();
    };
    frame();
    EXPECT_EQ(trail, std::vector<std::string>{"a"});
    EXPECT_EQ(a->exits + b->exits + fresh->exits, 0);
    EXPECT_FALSE(host->runningAction(a.get()));
    EXPECT_FALSE(host->runningAction(b.get()));
    EXPECT_TRUE(host->runningAction(fresh.get())) << "started in the tick, after the stop";
}

TEST_F(ActionHostTest, ThePauseFlagFreezesEveryHostAndTimeDoesNotAccumulate) {
    UIBaseItem* other = object("other", true)->addComponent<UIBaseItem>();
    auto wait = std::make_shared<AcDelayTime>(0.125f);
    auto a = probe("a");
    host->runAction(wait);
    other->runAction(a);
    frame();
    UIBaseItem::m_pause = true;
    // Five frames are 0.3125 s, more than the whole delay, so any time counted during the pause
    // would show. The wait keeps its 0.0625 and needs exactly one more frame.
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_EQ(wait->m_delta, 0.0625f);
    EXPECT_EQ(a->updates, 1);
    UIBaseItem::m_pause = false;
    frame();
    EXPECT_EQ(wait->m_delta, 0.125f);
    EXPECT_EQ(a->updates, 2);
    EXPECT_FALSE(host->runningAction(wait.get()));
}

TEST_F(ActionHostTest, AFrozenActionKeepsItsTimeButLeavesOnceFinished) {
    auto wait = std::make_shared<AcDelayTime>(0.125f);
    auto done = probe("done");
    host->runAction(wait);
    host->runAction(done);
    frame();
    host->setAllActionActivity(false);
    EXPECT_FALSE(wait->Active());
    // Set after the freeze, so the action can leave only if the host asks inactive ones as well;
    // its update count stays at 1.
    done->done = true;
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(wait->m_delta, 0.0625f);
    EXPECT_TRUE(host->runningAction(wait.get()));
    EXPECT_FALSE(host->runningAction(done.get())) << "finish() is asked of inactive actions too";
    EXPECT_EQ(done->updates, 1);
    host->setAllActionActivity(true);
    frame();
    EXPECT_FALSE(host->runningAction(wait.get()));
}

TEST_F(ActionHostTest, ThePerFrameWorkRunsBeforeTheActionsInsideTheTick) {
    struct Item : UIBaseItem {
        std::vector<std::string>* trail = nullptr;
        void updateItem() override { trail->push_back(m_update ? "item in tick" : "item outside"); }
    };
    Item* item = object("custom", true)->addComponent<Item>();
    // updateItem uses this pointer unchecked, so it must be set before the first frame.
    item->trail = &trail;
    auto a = probe("a");
    a->onUpdate = [&] { trail.push_back(item->m_update ? "action in tick" : "action outside"); };
    item->runAction(a);
    frame();
    EXPECT_EQ(trail, (std::vector<std::string>{"item in tick", "a", "action in tick"}));
    EXPECT_FALSE(item->m_update);
}

TEST_F(ActionHostTest, DestroyingTheHostExitsItsActions) {
    auto a = probe("a");
    host->runAction(a);
    engine->world().destroy(host->sceneObject());
    frame();
    EXPECT_EQ(a->exits, 1);
    // Only the test's own pointer is left.
    EXPECT_EQ(a.use_count(), 1) << "the host's lists let go";
}

TEST_F(ActionHostTest, AHostDestroyedByItsOwnActionStopsTicking) {
    auto killer = probe("killer"), after = probe("after");
    host->runAction(killer);
    host->runAction(after);
    // The host goes away in the middle of its own tick, which must end without touching "after".
    // The host pointer is dead from here on, so the checks below look at the probes alone.
    killer->onUpdate = [&] { engine->world().destroyImmediate(host->sceneObject()); };
    frame();
    EXPECT_EQ(trail, std::vector<std::string>{"killer"});
    EXPECT_EQ(after.use_count(), 1);
    EXPECT_EQ(killer->exits + after->exits, 0) << "stopped inside the tick";
}

TEST_F(ActionHostTest, AMoveOnTheHostFollowsItsAnchoredPosition) {
    auto q = std::make_shared<Game::AcQueue>();
    // The move lasts two frames, so the first one covers half of (8, 4). The delay starts in the
    // frame that ends the move but gets no time from it, which is why a third frame is needed.
    q->addAction(std::make_shared<Game::AcMoveBy>(0.125f, 8.0f, 4.0f, 0.0f));
    q->addAction(std::make_shared<AcDelayTime>(0.0625f));
    host->runAction(q);
    frame();
    EXPECT_EQ(host->RT()->anchoredPosition(), Vector2(4.0f, 2.0f));
    frame();
    EXPECT_EQ(host->RT()->anchoredPosition(), Vector2(8.0f, 4.0f));
    EXPECT_TRUE(host->runningAction(q.get()));
    frame();  // the delay takes its one tick, and the queue ends with it
    EXPECT_FALSE(host->runningAction(nullptr));
}

}  // namespace
}  // namespace fern::host::test
