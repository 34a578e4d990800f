/*
 * Drives AcQueue by hand and pins when its steps start, end and repeat. The fixture builds a
 * queue, starts it with runWidthTarget and ticks it, while callback steps write into a shared
 * trail that shows what ran and in which order. Frame times are binary fractions such as 0.125, so
 * delays add up without rounding and tick counts are exact. A second fixture adds a Lua state to
 * follow how long a script callback is held.
 */
#include <memory>
#include <string>
#include <vector>

#include "ActionTestSupport.h"
#include "engine/lua/LuaState.h"
#include "host/actions/AcCallFuncOAction.h"
#include "host/actions/AcDelayTime.h"
#include "host/actions/AcQueue.h"
#include "host/actions/AcScale.h"

namespace fern::host::test {
namespace {

using Game::AcAction;
using Game::AcCallFuncOAction;
using Game::AcDelayTime;
using Game::AcQueue;

class QueueTest : public ActionTest {
protected:
    // A native callback step that writes `mark` into the trail.
    std::shared_ptr<AcCallFuncOAction> mark(std::string text) {
        // The callback keeps the fixture pointer and reads the target's name, so it needs a living
        // fixture and a non-null target.
        return std::make_shared<AcCallFuncOAction>([this, text = std::move(text)](SceneObject* target) {
            trail.push_back(text + "@" + target->name());
        });
    }
    std::shared_ptr<AcQueue> queueOf(std::vector<std::shared_ptr<AcAction>> steps) {
        auto q = std::make_shared<AcQueue>();
        for (auto& s : steps)
            q->addAction(std::move(s));
        return q;
    }
    // Ticks until the action finishes (at most `limit` frames of `dt`); the number of ticks it took.
    int runToEnd(AcAction& a, double dt, int limit = 100) {
        // finish() is asked after the tick, so an action that was already done still counts as 1;
        // -1 means the limit ran out.
        for (int i = 1; i <= limit; ++i) {
            tick(a, dt);
            if (a.finish()) return i;
        }
        return -1;
    }

    std::vector<std::string> trail;
};

TEST_F(QueueTest, TheNextStepStartsInTheTickThePreviousOneEnds) {
    SceneObject* target = object("box");
    // At 0.125 s a tick each delay takes two ticks, so the whole queue takes 2 + 1 + 2 = 5.
    auto q = queueOf({std::make_shared<AcDelayTime>(0.25f), mark("a"), std::make_shared<AcDelayTime>(0.25f)});
    q->runWidthTarget(target);
    tick(*q, 0.125);
    EXPECT_TRUE(trail.empty());
    tick(*q, 0.125);  // the delay ends: the callback step starts (and fires) in this tick
    EXPECT_EQ(trail, std::vector<std::string>{"a@box"});
    EXPECT_EQ(q->m_index, 1);
    tick(*q, 0.125);  // the callback step ends; the second delay starts without a time step
    EXPECT_EQ(q->m_index, 2);
    EXPECT_EQ(q->m_actions[2]->m_target.get(), target);
    EXPECT_EQ(std::static_pointer_cast<AcDelayTime>(q->m_actions[2])->m_delta, 0.0f);
    tick(*q, 0.125);
    EXPECT_FALSE(q->finish());
    tick(*q, 0.125);
    EXPECT_TRUE(q->finish());
}

TEST_F(QueueTest, EveryStepTakesAtLeastOneTick) {
    auto q = queueOf({mark("1"), mark("2"), mark("3")});
    q->runWidthTarget(object("o"));
    EXPECT_EQ(trail.size(), 1u) << "the first step starts with the queue";
    // Step 1 fires at the start; tick 1 ends it and fires step 2, tick 2 fires step 3, and tick 3
    // only ends step 3.
    EXPECT_EQ(runToEnd(*q, 0.015625), 3);
    EXPECT_EQ(trail, (std::vector<std::string>{"1@o", "2@o", "3@o"}));
}

TEST_F(QueueTest, AQueueWithoutStepsIsDoneAtOnce) {
    auto q = std::make_shared<AcQueue>();
    q->runWidthTarget(object());
    EXPECT_TRUE(q->finish());
    EXPECT_EQ(q->ActionCount(), 0);
    q->addAction(nullptr);
    EXPECT_EQ(q->ActionCount(), 0);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "AcQueue.addAction"));
    tick(*q, 0.015625);
    EXPECT_TRUE(q->finish());
}

TEST_F(QueueTest, ARepeatingQueueRunsItsStepsAgainOnEveryPass) {
    auto q = queueOf({std::make_shared<AcDelayTime>(0.125f), mark("n")});
    q->setRepeat(3);
    q->runWidthTarget(object("o"));
    // A pass takes two ticks: one ends the delay and fires the callback, the next ends the
    // callback and begins the following pass. Three passes make 6.
    EXPECT_EQ(runToEnd(*q, 0.125), 6);
    EXPECT_EQ(trail.size(), 3u);
    EXPECT_EQ(q->m_loops, 3);
}

TEST_F(QueueTest, ANestedQueueRunsAllItsPassesOnEveryOuterPass) {
    auto inner = queueOf({std::make_shared<AcDelayTime>(0.125f), mark("in")});
    inner->setRepeat(2);
    // The outer queue has to start the inner one afresh on its second pass; an inner queue left
    // finished would drop the last two "in" entries.
    auto outer = queueOf({inner, mark("out")});
    outer->setRepeat(2);
    outer->runWidthTarget(object("o"));
    ASSERT_GT(runToEnd(*outer, 0.125), 0);
    EXPECT_EQ(trail, (std::vector<std::string>{"in@o", "in@o", "out@o", "in@o", "in@o", "out@o"}));
}

TEST_F(QueueTest, AnEndlessQueueKeepsGoing) {
    auto q = queueOf({mark("x")});
    // A repeat of 0 means no end, so runToEnd uses up its 50 ticks and returns -1.
    q->setRepeat(0);
    q->runWidthTarget(object());
    EXPECT_EQ(runToEnd(*q, 0.015625, 50), -1);
    EXPECT_EQ(trail.size(), 51u) << "one call at the start, then one per tick";
}

TEST_F(QueueTest, AFrozenStepHoldsTheQueue) {
    auto delay = std::make_shared<AcDelayTime>(0.125f);
    auto q = queueOf({delay, mark("after")});
    q->runWidthTarget(object());
    delay->setActive(false);
    // These ticks offer 0.5 s, four times the delay, but the inactive step takes none of it.
    for (int i = 0; i < 4; ++i)
        tick(*q, 0.125);
    EXPECT_TRUE(trail.empty());
    delay->setActive(true);
    tick(*q, 0.125);
    EXPECT_EQ(trail.size(), 1u);
}

TEST_F(QueueTest, RecoverResetsTheQueueAndItsSteps) {
    auto delay = std::make_shared<AcDelayTime>(0.125f);
    auto q = queueOf({delay, std::make_shared<AcDelayTime>(0.125f)});
    q->setRepeat(2);
    q->runWidthTarget(object());
    tick(*q, 0.125);
    // The first tick ended the first delay and this one leaves the second at 0.0625, so recover()
    // has both an index and a time to clear.
    tick(*q, 0.0625);
    q->recover();
    EXPECT_EQ(q->m_index, 0);
    EXPECT_EQ(q->m_loops, 0);
    EXPECT_FALSE(q->finish());
    EXPECT_EQ(std::static_pointer_cast<AcDelayTime>(q->m_actions[1])->m_delta, 0.0f);
}

TEST_F(QueueTest, SquashAndStretchScalesAroundTheNormalWithZFixedAtOne) {
    struct Case {
        int tag;
        float firstX, firstY, secondX, secondY;
    };
    // Tag 1 takes x to 1 + 0.25 and y to 1 - 0.25 first, then swaps them; 0 and 7 both begin the
    // other way round. The normal's z of 9 must not reach the end values.
    for (Case c : {Case{1, 1.25f, 0.75f, 0.75f, 1.25f}, Case{0, 0.75f, 1.25f, 1.25f, 0.75f},
                   Case{7, 0.75f, 1.25f, 1.25f, 0.75f}}) {
        auto q = AcAction::createBSAction({1.0f, 1.0f, 9.0f}, c.tag, 0.25f, 0.125f);
        ASSERT_EQ(q->ActionCount(), 2);
        auto first = std::dynamic_pointer_cast<Game::AcScaleTo>(q->m_actions[0]);
        auto second = std::dynamic_pointer_cast<Game::AcScaleTo>(q->m_actions[1]);
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->m_endX, c.firstX) << c.tag;
        EXPECT_EQ(first->m_endY, c.firstY) << c.tag;
        EXPECT_EQ(first->m_endZ, 1.0f);
        EXPECT_EQ(second->m_endX, c.secondX) << c.tag;
        EXPECT_EQ(second->m_endY, c.secondY) << c.tag;
        EXPECT_EQ(second->m_endZ, 1.0f);
        EXPECT_EQ(first->m_duration, 0.125f);
    }
    EXPECT_EQ(
        std::static_pointer_cast<Game::AcScaleTo>(AcAction::createBSAction({}, 1, 0.1f, 0.0f)->m_actions[0])
            ->m_duration,
        0.0001f);

    SceneObject* target = object();
    auto q = AcAction::createBSAction({1.0f, 1.0f, 1.0f}, 1, 0.25f, 0.125f);
    q->runWidthTarget(target);
    tick(*q, 0.125);
    EXPECT_EQ(target->transform()->localScale(), Vector3(1.25f, 0.75f, 1.0f));
    tick(*q, 0.125);
    EXPECT_EQ(target->transform()->localScale(), Vector3(0.75f, 1.25f, 1.0f));
    EXPECT_TRUE(q->finish());
}

// Script callbacks: a real Lua state, whose functions count their calls and remember their argument.
class ScriptCallbackTest : public QueueTest {
protected:
    void SetUp() override {
        QueueTest::SetUp();
        lua.doString("calls = 0; function cb(target) calls = calls + 1; seen = target.name end", "=test");
    }
    // The reference is made from the stack top before the pop, which leaves the Lua stack
    // balanced.
    lua::LuaFunctionRef function(const char* name) {
        lua_getglobal(lua.get(), name);
        lua::LuaFunctionRef f(lua.get(), -1);
        lua_pop(lua.get(), 1);
        return f;
    }
    int calls() {
        lua_getglobal(lua.get(), "calls");
        int n = static_cast<int>(lua_tonumber(lua.get(), -1));
        lua_pop(lua.get(), 1);
        return n;
    }

    // Outlives the function references in the test bodies, which are locals and go before the
    // fixture's members.
    lua::LuaState lua;
};

TEST_F(ScriptCallbackTest, AScriptFunctionIsCalledOnTheFirstPassOnlyANativeOneOnEvery) {
    lua::LuaFunctionRef cb = function("cb");
    auto script = std::make_shared<AcCallFuncOAction>(cb);
    auto q = queueOf({std::make_shared<AcDelayTime>(0.125f), script, mark("native")});
    q->setRepeat(3);
    q->runWidthTarget(object("hero"));
    ASSERT_GT(runToEnd(*q, 0.125), 0);
    EXPECT_EQ(calls(), 1);
    EXPECT_EQ(trail.size(), 3u);
    // The test's copy and the action's own handle both turn dead, so a release through one is seen
    // by the other.
    EXPECT_FALSE(cb.isAlive()) << "released after its call";
    EXPECT_FALSE(script->m_luahandle.isAlive());
    lua_getglobal(lua.get(), "seen");
    EXPECT_STREQ(lua_tostring(lua.get(), -1), "hero");
    lua_pop(lua.get(), 1);
}

TEST_F(ScriptCallbackTest, AnExitBeforeTheCallReleasesTheFunctionUncalled) {
    lua::LuaFunctionRef cb = function("cb");
    auto q = queueOf({std::make_shared<AcDelayTime>(1.0f), std::make_shared<AcCallFuncOAction>(cb)});
    q->runWidthTarget(object());
    // Only 0.125 of 1.0 s has passed, so the callback step has not started; OnExit on the queue
    // must still reach it to release the function.
    tick(*q, 0.125);
    q->OnExit();
    EXPECT_FALSE(cb.isAlive());
    EXPECT_EQ(calls(), 0);
}

TEST_F(ScriptCallbackTest, AFailingScriptFunctionIsLoggedNotThrown) {
    lua.doString("function bad() error('broken step') end", "=test");
    auto step = std::make_shared<AcCallFuncOAction>(function("bad"));
    EXPECT_NO_THROW(step->runWidthTarget(object()));
    EXPECT_TRUE(log.contains(LogLevel::Error, "broken step"));
    EXPECT_TRUE(step->finish());
}

}  // namespace
}  // namespace fern::host::test
