/*
 * Drives BaseBehaviour and CollisionBehaviour from Lua and checks which messages reach the
 * registered functions, and in what order. Handlers call record; calls() gives the records back
 * with arguments joined by commas and entries by bars. SceneObject.Destroy takes effect at the
 * next step, so tests that watch a release copy the LuaFunctionRef before that step and ask the
 * copy afterwards.
 */
#include <string>

#include "RegistryTestSupport.h"
#include "engine/core/SceneObject.h"
#include "engine/lua/LuaError.h"
#include "host/bridge/BaseBehaviour.h"
#include "host/bridge/CollisionBehaviour.h"

namespace fern::host::test {
namespace {

using BehaviourTest = RegistryTest;

TEST_F(BehaviourTest, LifecycleMessagesArriveInEngineOrderAndTheHandleIsReleasedAfterOnDestroy) {
    // The object is inactive while the handle is registered; otherwise OnEnable would be sent
    // before anyone listens. The second RegistHandle is refused and the first function stays.
    run(R"(
        obj = SceneObject.new("Panel")
        obj:SetActive(false)
        b = obj:AddComponent("BaseBehaviour")
        ok1 = b:RegistHandle(function(msg) record(msg) end)
        ok2 = b:RegistHandle(function(msg) record("second " .. msg) end)
        obj:SetActive(true)
    )");
    step();
    run("b:OnEvent('Custom') obj:SetActive(false) obj:SetActive(true) SceneObject.Destroy(obj)");
    // After Destroy the object can still be found until the next step, which sends the final
    // OnDisable and OnDestroy.
    auto* behaviour = SceneObject::find("Panel")->getComponent<BaseBehaviour>();
    lua::LuaFunctionRef handle = behaviour->handleNode().handle();
    step();
    EXPECT_EQ(calls(), "OnEnable|Start|Custom|OnDisable|OnEnable|OnDisable|OnDestroy");
    EXPECT_TRUE(eval<bool>("ok1 and not ok2"));
    EXPECT_FALSE(handle.isAlive());
}

TEST_F(BehaviourTest, MessagesWithoutAHandleAreLostAndUnregisterStopsThem) {
    // The object is active from the start, so OnEnable passes before RegistHandle and is lost like
    // the explicit event. Start waits for the step and therefore arrives.
    run(R"(
        obj = SceneObject.new("Late")
        b = obj:AddComponent("BaseBehaviour")
        b:OnEvent("lost")
        b:RegistHandle(function(msg) record(msg) end)
    )");
    step();
    run("b:UnRegistHandle() b:OnEvent('after')");
    EXPECT_EQ(calls(), "Start");
    EXPECT_TRUE(eval<bool>("b.T == obj.transform and b.RT == nil"));
}

TEST_F(BehaviourTest, HandleIsReleasedEvenWhenTheScriptsCleanUpRaises) {
    run(R"(
        obj = SceneObject.new("Failing")
        b = obj:AddComponent("BaseBehaviour")
        b:RegistHandle(function(msg) if msg == "OnDestroy" then error("cleanup failed") end end)
    )");
    // Copied now, because the component is gone once the destruction has run.
    lua::LuaFunctionRef handle =
        SceneObject::find("Failing")->getComponent<BaseBehaviour>()->handleNode().handle();
    run("SceneObject.Destroy(obj)");
    step();
    // The error ends up in the log and does not keep the function from being released.
    EXPECT_FALSE(handle.isAlive());
    EXPECT_TRUE(log.contains("cleanup failed"));
}

TEST_F(BehaviourTest, HandlerMayDestroyItsOwnObjectAtOnce) {
    // DestroyImmediate sends OnDisable and OnDestroy into the same function while its "die" call
    // is still running. That call must then be able to finish, so "after" comes last.
    run(R"(
        obj = SceneObject.new("Doomed")
        b = obj:AddComponent("BaseBehaviour")
        b:RegistHandle(function(msg)
            record(msg)
            if msg == "die" then SceneObject.DestroyImmediate(obj) record("after") end
        end)
        b:OnEvent("die")
    )");
    EXPECT_EQ(calls(), "die|OnDisable|OnDestroy|after");
    EXPECT_TRUE(eval<bool>("IsNull(b)"));
}

TEST_F(BehaviourTest, CollisionEnterAndStayPassTheirArguments) {
    // The first enter has no contacts, so the handler gets nil for contact. After two are added,
    // enter receives only the first (point y 5, separation -0.5), while stay receives the whole
    // report and counts 2. The last stay follows the unregistering and leaves no record.
    run(R"(
        me = SceneObject.new("Me")
        other = SceneObject.new("Other")
        cb = me:AddComponent("CollisionBehaviour")
        cb:RegisterCollisionEnterHandler(function(self, oth, impulse, contact)
            if contact == nil then record(self.name, oth.name, "no contact") return end
            record(self.name, oth.name, impulse.x, impulse.z, contact.point.y, contact.normal.y, contact.separation)
        end)
        cb:RegisterCollisionStayHandler(function(self, report)
            record("stay", self.name, report.gameObject.name, report.contactCount)
        end)
        hit = Collision.new(other, Vector3.new(1, 2, 3))
        cb:OnCollisionEnter(hit)
        hit:AddContact(Vector3.new(0, 5, 0), Vector3.new(0, 1, 0), -0.5)
        hit:AddContact(Vector3.new(0, 7, 0), Vector3.new(1, 0, 0))
        cb:OnCollisionEnter(hit)
        cb:OnCollisionStay(hit)
        cb:UnRegisterCollisionStayHandler()
        cb:OnCollisionStay(hit)
    )");
    EXPECT_EQ(calls(), "Me,Other,no contact|Me,Other,1,3,5,1,-0.5|stay,Me,Other,2");
}

TEST_F(BehaviourTest, APhysicsContactReachesTheHandlesWithTheOtherObjectImpulseAndFirstContact) {
    // The ground box is centred at -0.5 with height 1, so its top lies at 0. The ball's lowest
    // point starts at 0.5 and has to fall that far before anything is reported. Point and normal
    // are rounded because the solver's results are not exact.
    run(R"(
        ground = SceneObject.new("Ground")
        ground.transform.position = Vector3.new(0, -0.5, 0)
        ground:AddComponent("BoxCollider").size = Vector3.new(10, 1, 10)
        ball = SceneObject.new("Ball")
        ball.transform.position = Vector3.new(0, 1, 0)
        ball:AddComponent("SphereCollider").radius = 0.5
        ball:AddComponent("Rigidbody")
        cb = ball:AddComponent("CollisionBehaviour")
        cb:RegisterCollisionEnterHandler(function(self, oth, impulse, contact)
            record("enter", self.name, oth.name, impulse.y > 0, string.format("%.1f", contact.point.y),
                   string.format("%.0f", contact.normal.y), contact.otherCollider.sceneObject.name)
        end)
        cb:RegisterCollisionStayHandler(function(self, report)
            if stayed then return end
            stayed = true
            record("stay", self.name, report.gameObject.name, report.contactCount > 0)
        end)
    )");
    // Sixty steps of 0.02 leave time for the fall and for a stay after the enter. Stay can repeat
    // while the ball rests, so the script records just the first.
    for (int i = 0; i < 60; ++i)
        step(0.02);
    EXPECT_EQ(calls(), "enter,Ball,Ground,true,0.0,1,Ground|stay,Ball,Ground,true");
}

TEST_F(BehaviourTest, DestroyingACollisionBehaviourReleasesBothHandles) {
    run(R"(
        me = SceneObject.new("Me")
        cb = me:AddComponent("CollisionBehaviour")
        cb:RegisterCollisionEnterHandler(function() end)
        cb:RegisterCollisionStayHandler(function() end)
    )");
    auto* cb = SceneObject::find("Me")->getComponent<CollisionBehaviour>();
    lua::LuaFunctionRef enter = cb->m_CollisionEnterHandle.handle();
    lua::LuaFunctionRef stay = cb->m_CollisionStayHandle.handle();
    // Without this check the expectations below would also pass for handles that were never
    // registered.
    ASSERT_TRUE(enter.isAlive() && stay.isAlive());
    run("SceneObject.Destroy(me)");
    step();
    EXPECT_FALSE(enter.isAlive());
    EXPECT_FALSE(stay.isAlive());
}

}  // namespace
}  // namespace fern::host::test
