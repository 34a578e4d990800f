/*
 * Exercises LuaHandleNode against a real Lua state. Scripts report through the Lua function
 * record, whose entries calls() joins with '|', and the global hook lets a script step back into
 * the test while the node is still calling it. That re-entry is how the tests ask for a release in
 * the middle of a call. handleClock() counts the calls in progress, and a release asked for while
 * it is above zero waits until it returns to zero.
 */
#include <string>
#include <vector>

#include "RegistryTestSupport.h"
#include "engine/lua/LuaError.h"
#include "host/bridge/LuaHandleNode.h"

namespace fern::host::test {
namespace {

using NodeTest = RegistryTest;

TEST_F(NodeTest, PassesArgumentsInOrderAndIgnoresCallsWithoutHandle) {
    LuaHandleNode node;
    node.CallHandle(std::string("lost"));  // no handle yet: nothing happens
    ASSERT_TRUE(node.RegistHandle(function("record")));
    node.CallHandle();
    node.CallHandle(std::string("a"), 2, true, 1.5f);
    node.CallHandle(1, 2, 3, 4, 5, 6, 7, 8, 9);
    // The leading '|' comes from the call without arguments: it records an empty string as the
    // first entry. The dropped "lost" call leaves no entry at all.
    EXPECT_EQ(calls(), "|a,2,true,1.5|1,2,3,4,5,6,7,8,9");
}

TEST_F(NodeTest, RegisteringTwiceKeepsTheFirstFunction) {
    LuaHandleNode node;
    EXPECT_TRUE(node.RegistHandle(function("function() record('first') end")));
    // The second argument asks for a slow handle. The refusal must leave that flag alone too, so
    // fastCall() still gives the default of the first registration.
    EXPECT_FALSE(node.RegistHandle(function("function() record('second') end"), false));
    EXPECT_TRUE(node.fastCall());  // the refused registration changed nothing
    node.CallHandle();
    EXPECT_EQ(calls(), "first");
}

TEST_F(NodeTest, HandleThatUnregistersItselfStaysValidUntilItReturns) {
    LuaHandleNode node;
    lua::LuaFunctionRef handle = function("function() record('before') hook() record('after') end");
    node.RegistHandle(handle);
    lua::LuaFunctionRef replacement = function("function() record('replacement') end");
    bool aliveDuringCall = false;
    bool replacedDuringCall = true;
    // Runs in the middle of the handle's own call, so the release can only be marked here. The
    // node keeps the function until the script returns, and a replacement is refused because the
    // slot is still taken.
    onHook = [&](int) {
        node.UnRegistHandle();
        aliveDuringCall = node.hasHandle() && node.needRelease();
        replacedDuringCall = node.RegistHandle(replacement);
    };
    node.CallHandle();
    EXPECT_TRUE(aliveDuringCall);
    EXPECT_FALSE(replacedDuringCall);
    EXPECT_EQ(calls(), "before|after");
    // This reference names the same function as the node's, so it shows that the function itself
    // was released and not just the node's hold on it.
    EXPECT_FALSE(handle.isAlive());
    EXPECT_FALSE(node.needRelease());
    EXPECT_EQ(node.handleClock(), 0);
}

// The outer call raises the clock to 1 and the nested one to 2, where the release is asked for.
// The nested return lowers it to 1 and keeps the function, because the outer script is still
// running in it. The outer return reaches 0 and releases.
TEST_F(NodeTest, NestedCallWithPendingReleaseLeavesTheReleaseToTheOuterCall) {
    LuaHandleNode node;
    lua::LuaFunctionRef handle = function("function(depth) record(depth) hook(depth) end");
    node.RegistHandle(handle);
    std::vector<std::string> seen;
    onHook = [&](int depth) {
        if (depth == 1) {
            node.CallHandle(2);
            // Back from the nested call: still calling, still holding the function.
            seen.push_back("clock " + std::to_string(node.handleClock()) +
                           (node.hasHandle() ? " set" : " empty"));
        } else {
            EXPECT_EQ(node.handleClock(), 2);
            node.UnRegistHandle();
        }
    };
    node.CallHandle(1);
    EXPECT_EQ(calls(), "1|2");
    EXPECT_EQ(seen, std::vector<std::string>{"clock 1 set"});
    EXPECT_FALSE(handle.isAlive());
    EXPECT_EQ(node.handleClock(), 0);
}

TEST_F(NodeTest, OnceOnlyHandleRunsOnceAndTheNodeStaysOnceOnly) {
    LuaHandleNode node;
    lua::LuaFunctionRef first = function("function() record('once') end");
    ASSERT_TRUE(node.RegistOnceHandle(first));
    node.CallHandle();
    node.CallHandle();
    EXPECT_EQ(calls(), "once");
    EXPECT_FALSE(first.isAlive());

    ASSERT_TRUE(node.RegistHandle(function("function() record('plain') end")));
    // The once-only mark belongs to the node and outlives the released function, so a function
    // added with plain RegistHandle also runs a single time.
    EXPECT_TRUE(node.once());
    node.CallHandle();
    node.CallHandle();
    EXPECT_EQ(calls(), "once|plain");
    EXPECT_FALSE(node.hasHandle());
}

// The limit is inclusive: 4 steps of 0.25 s make exactly 1.0 s and the second call runs, while 2
// steps make 0.5 s and it is dropped. With time scale 0, 8 steps add no game time, so the call is
// dropped as well.
TEST_F(NodeTest, SlowHandleDropsCallsWithinOneSecondOfGameTime) {
    struct Case {
        const char* name;
        bool fastCall;
        float timeScale;
        int stepsBetween;  // frames of 0.25 s between the two calls
        int expectedCalls;
    };
    const Case cases[] = {
        {"slow, 0.5 s apart", false, 1.0f, 2, 1}, {"slow, 1.0 s apart", false, 1.0f, 4, 2},
        {"slow, 1.5 s apart", false, 1.0f, 6, 2}, {"slow, time scale 0", false, 0.0f, 8, 1},
        {"fast, same frame", true, 1.0f, 0, 2},
    };
    for (const Case& c : cases) {
        // The time scale outlives a case. One left at 0 would freeze game time for the case after
        // it.
        engine->time().setTimeScale(1.0f);
        step();
        run("calls = {}");
        LuaHandleNode node;
        node.RegistHandle(function("function() record('x') end"), c.fastCall);
        node.CallHandle();
        engine->time().setTimeScale(c.timeScale);
        for (int i = 0; i < c.stepsBetween; ++i)
            step();
        node.CallHandle();
        EXPECT_EQ(eval<int>("#calls"), c.expectedCalls) << c.name;
        node.UnRegistHandle();
    }
}

TEST_F(NodeTest, ReRegisteringDoesNotResetTheThrottle) {
    step();
    LuaHandleNode node;
    node.RegistHandle(function("function() record('a') end"), false);
    node.CallHandle();
    node.UnRegistHandle();
    node.RegistHandle(function("function() record('b') end"), false);
    step();
    node.CallHandle();  // 0.25 s after the last accepted call: dropped
    for (int i = 0; i < 3; ++i)
        step();
    // Now 1.0 s after 'a' ran, but only 0.75 s after the dropped call. It is accepted, so a
    // dropped call does not restart the wait.
    node.CallHandle();
    EXPECT_EQ(calls(), "a|b");
}

TEST_F(NodeTest, ScriptErrorReachesTheCallerWithTheNodeRestored) {
    LuaHandleNode node;
    lua::LuaFunctionRef handle = function("function(text) error('boom ' .. text) end");
    node.RegistHandle(handle);
    try {
        node.CallHandle(std::string("now"));
        FAIL() << "the error should reach the caller";
    } catch (const lua::LuaError& e) {
        EXPECT_NE(e.message().find("boom now"), std::string::npos);
    }
    // The clock must come down even when the script throws. Left at 1, it would make the
    // UnRegistHandle below wait for a call that has already ended.
    EXPECT_EQ(node.handleClock(), 0);
    EXPECT_TRUE(log.contains("boom now"));
    EXPECT_TRUE(handle.isAlive());
    node.UnRegistHandle();
    EXPECT_FALSE(handle.isAlive());
}

TEST_F(NodeTest, ReleaseAskedDuringAFailingCallStillHappens) {
    LuaHandleNode node;
    lua::LuaFunctionRef handle = function("function() hook() error('late') end");
    node.RegistHandle(handle);
    // The release is marked before the script fails, so it has to be carried out while the error
    // is on its way to the caller.
    onHook = [&](int) { node.UnRegistHandle(); };
    EXPECT_THROW(node.CallHandle(), lua::LuaError);
    EXPECT_FALSE(handle.isAlive());
    EXPECT_EQ(node.handleClock(), 0);
}

TEST_F(NodeTest, ReleasedOrNullFunctionCountsAsNoHandle) {
    LuaHandleNode node;
    EXPECT_TRUE(node.RegistHandle({}));  // stored, but not a set handle
    EXPECT_FALSE(node.hasHandle());
    lua::LuaFunctionRef handle = function("function() record('x') end");
    EXPECT_TRUE(node.RegistHandle(handle));
    // Released through the test's own reference, without the node being told. The node has to
    // check that the function is alive before a call, and may take a new one without
    // UnRegistHandle.
    handle.release();  // released elsewhere: the node no longer holds a live handle
    node.CallHandle();
    EXPECT_EQ(calls(), "");
    EXPECT_TRUE(node.RegistHandle(function("function() record('y') end")));
    node.CallHandle();
    EXPECT_EQ(calls(), "y");
}

}  // namespace
}  // namespace fern::host::test
