/*
 * Exercises LuaHandleHost, a single persistent component that maps names to Lua functions and runs
 * queued calls by name. Invoke only queues; the queue is drained during step, while
 * InvokeImmediately runs the function at once. The tests fix what happens when functions are
 * replaced, removed, fail or queue more work around that drain. Scripts and C++ reach the same
 * instance, so either side can inspect what the other registered.
 */
#include <string>

#include "RegistryTestSupport.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "host/bridge/LuaHandleHost.h"

namespace fern::host::test {
namespace {

using HostTest = RegistryTest;

TEST_F(HostTest, InstanceIsOnePersistentObjectAndASecondCopyDestroysItself) {
    LuaHandleHost* host = LuaHandleHost::Instance();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(LuaHandleHost::Instance(), host);
    EXPECT_EQ(host->sceneObject()->name(), "LuaHandleHost");
    EXPECT_TRUE(host->sceneObject()->isPersistent());

    // The duplicate takes its whole scene object with it, so the Ref reads as null after the step,
    // and the first host stays the instance.
    Ref<SceneObject> other = SceneObject::create("Extra");
    other->addComponent<LuaHandleHost>();
    step();
    EXPECT_FALSE(other);
    EXPECT_EQ(LuaHandleHost::Instance(), host);
    // Scripts see the same instance.
    EXPECT_TRUE(eval<bool>("LuaHandleHost.Instance == LuaHandleHost.Instance"));
    EXPECT_EQ(eval<std::string>("LuaHandleHost.Instance.sceneObject.name"), "LuaHandleHost");
}

TEST_F(HostTest, RegisteringANameAgainReplacesAndReleasesTheOldFunction) {
    LuaHandleHost* host = LuaHandleHost::Instance();
    // Held here as a second reference to the function, so its release by the host can be observed.
    lua::LuaFunctionRef first = function("function(a) record('first', a) end");
    EXPECT_EQ(host->RegistLuaHandle("n", first), 0);
    EXPECT_EQ(host->RegistLuaHandle("n", function("function(a) record('second', a) end")), 0);
    EXPECT_FALSE(first.isAlive());
    host->InvokeImmediately("n", "x");
    EXPECT_EQ(calls(), "second,x");

    // A null function removes the entry all the same.
    EXPECT_EQ(host->RegistLuaHandle("n", {}), -1);
    // The failed registration has already removed the second function, so unregistering finds
    // nothing and also returns -1.
    EXPECT_EQ(host->GetLuaHandle("n"), nullptr);
    EXPECT_EQ(host->UnRegistLuaHandle("n"), -1);
    EXPECT_EQ(host->UnRegistLuaHandle("never"), -1);
}

TEST_F(HostTest, DrainRunsInQueueOrderAndLooksNamesUpAtDrainTime) {
    // The name is resolved when the item runs, not when it is queued: "gone" was known at queue
    // time but is skipped, and "late" was unknown but runs. The order stays that of the Invoke
    // calls.
    run(R"(
        host = LuaHandleHost.Instance
        host:RegistLuaHandle("a", function(arg) record("a", arg) end)
        host:RegistLuaHandle("gone", function(arg) record("gone", arg) end)
        host:Invoke("a", "1")
        host:Invoke("gone", "2")
        host:Invoke("late", "3")
        host:Invoke("a", "4")
        host:UnRegistLuaHandle("gone")
        host:RegistLuaHandle("late", function(arg) record("late", arg) end)
    )");
    EXPECT_EQ(calls(), "");  // nothing runs before the drain
    step();
    EXPECT_EQ(calls(), "a,1|late,3|a,4");
    EXPECT_EQ(LuaHandleHost::Instance()->waitCount(), 0u);
}

TEST_F(HostTest, CallsQueuedDuringTheDrainRunInTheSameFrameAndUnregisteringDropsLaterItems) {
    // While "first" runs, "victim" is still waiting and "chained" is added behind it. The drain
    // then finds no function for "victim", passes over it and reaches "chained" in the same step.
    run(R"(
        host = LuaHandleHost.Instance
        host:RegistLuaHandle("first", function(arg)
            record("first", arg)
            host:Invoke("chained", "c")
            host:UnRegistLuaHandle("victim")
        end)
        host:RegistLuaHandle("victim", function(arg) record("victim", arg) end)
        host:RegistLuaHandle("chained", function(arg) record("chained", arg) end)
        host:Invoke("first", "f")
        host:Invoke("victim", "v")
    )");
    step();
    EXPECT_EQ(calls(), "first,f|chained,c");
}

TEST_F(HostTest, ErrorDuringTheDrainLeavesTheRestForTheNextFrame) {
    // The failing item is used up, not retried: of three items the first ran, the second raised,
    // and one is left waiting. The next step runs it.
    run(R"(
        host = LuaHandleHost.Instance
        host:RegistLuaHandle("bad", function() error("drain failure") end)
        host:RegistLuaHandle("good", function(arg) record(arg) end)
        host:Invoke("good", "1")
        host:Invoke("bad", "")
        host:Invoke("good", "2")
    )");
    step();
    EXPECT_EQ(calls(), "1");
    EXPECT_TRUE(log.contains("drain failure"));
    EXPECT_EQ(LuaHandleHost::Instance()->waitCount(), 1u);
    step();
    EXPECT_EQ(calls(), "1|2");
}

TEST_F(HostTest, HandleRemovedWhileItRunsIsReleasedAfterItReturns) {
    // Inside the call the name is already gone, so GetLuaHandle gives nil, yet the function has to
    // live until it returns.
    run(R"(
        host = LuaHandleHost.Instance
        host:RegistLuaHandle("self", function(arg)
            host:UnRegistLuaHandle("self")
            record("ran", arg, tostring(host:GetLuaHandle("self") == nil))
        end)
    )");
    LuaHandleHost* host = LuaHandleHost::Instance();
    // Taken before the call, since the node cannot be looked up afterwards.
    lua::LuaFunctionRef handle = host->GetLuaHandle("self")->handle();
    host->InvokeImmediately("self", "now");
    EXPECT_EQ(calls(), "ran,now,true");
    EXPECT_FALSE(handle.isAlive());
    host->InvokeImmediately("self", "again");
    EXPECT_EQ(calls(), "ran,now,true");
}

TEST_F(HostTest, ScriptsGetNilOrAnOpaqueNodeAndNeutralResults) {
    // Success gives 0; a nil function or an unknown name gives -1. Invoking an unknown name does
    // nothing.
    run(R"(
        host = LuaHandleHost.Instance
        r1 = host:RegistLuaHandle("n", function() end)
        r2 = host:RegistLuaHandle("m", nil)
        node = host:GetLuaHandle("n")
        missing = host:GetLuaHandle("m")
        r3 = host:UnRegistLuaHandle("n")
        r4 = host:UnRegistLuaHandle("n")
        host:InvokeImmediately("nobody", "x")
    )");
    EXPECT_EQ(eval<int>("r1"), 0);
    EXPECT_EQ(eval<int>("r2"), -1);
    EXPECT_EQ(eval<int>("r3"), 0);
    EXPECT_EQ(eval<int>("r4"), -1);
    EXPECT_TRUE(eval<bool>("node ~= nil and missing == nil"));
    // The removed node is gone, and its script value reads as null.
    EXPECT_TRUE(eval<bool>("IsNull(node)"));
}

TEST_F(HostTest, SelfRequeueingScriptCannotHoldTheFrame) {
    // Each run queues the next, so the queue never empties by itself. The cap ends the drain after
    // kMaxDrainPerFrame runs, and the one waiting item starts the next frame's equal share.
    run(R"(
        host = LuaHandleHost.Instance
        count = 0
        host:RegistLuaHandle("loop", function() count = count + 1 host:Invoke("loop", "") end)
        host:Invoke("loop", "")
    )");
    step();
    EXPECT_EQ(eval<int>("count"), static_cast<int>(LuaHandleHost::kMaxDrainPerFrame));
    EXPECT_TRUE(log.contains("left for the next frame"));
    step();
    EXPECT_EQ(eval<int>("count"), 2 * static_cast<int>(LuaHandleHost::kMaxDrainPerFrame));
}

}  // namespace
}  // namespace fern::host::test
