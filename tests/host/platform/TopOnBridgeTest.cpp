/*
 * Checks how events injected into the simulated TopOn SDK travel through the rewarded-video
 * component to a Lua handler. An event arrives as a message name with two arguments, and the
 * handler passes it to record, so a test compares frame numbers and text fetched with take.
 * Nothing reaches Lua inside the injecting call: a step, or the return of focus after a pause, has
 * to come first. The later tests cover handler lifetime, the single manager instance and SDK
 * start-up.
 */
#include <string>

#include "PlatformTestSupport.h"
#include "engine/core/SceneObject.h"
#include "host/core/GameConfig.h"
#include "host/platform/TopOnManager.h"
#include "host/platform/TopOnRewardVideo.h"

namespace fern::host::test {
namespace {

class TopOnBridgeTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // The handler passes name, a and b on explicitly, so record always sees three values. A
        // message without data reads as "name,,", which shows that its arguments arrive as empty
        // strings, since a nil would print as "nil".
        run(R"(
            manager = TopOnManager.Instance
            manager.PlacementId = "p1"
            video = manager.RewardVideo
            video:SetLuaHandle(function(name, a, b) record(name, a, b) end)
        )");
        sdk->topOn().initSDK("app", "key", {});
        step();
        run("video:Load()");
        step(3);  // the default fill
        // Throws away what the load itself reported, so that the first take of a test holds only
        // the events that test emitted.
        take();
    }
    TopOnRewardVideo* video() { return TopOnManager::Instance()->RewardVideo(); }
    // ASSERT_TRUE needs a function returning void and leaves only this helper when it fails, so
    // the calling test carries on after an event that could not be injected.
    void emit(const std::string& event, SdkFields fields = {}) { ASSERT_TRUE(sdk->topOn().inject(event, fields)); }
};

// The rows share one video and run in order, so each playingAfter depends on the rows before it. A
// playEnd leaves the video playing and only the close or a playFail ends it, which is why the
// second closed row in succession produces no message.
TEST_F(TopOnBridgeTest, EveryEventReachesTheScriptAsItsMessageOnTheNextFrame) {
    struct Row {
        const char* event;
        SdkFields fields;
        const char* message;  // name,arg1,arg2
        bool playingAfter;
    } rows[] = {
        {"loaded", {}, "onRewardedVideoAdLoaded,,", false},
        {"loadFail", {{"code", "4001"}, {"message", "no fill"}}, "onRewardedVideoAdLoadFail,4001,no fill", false},
        {"playStart", {}, "onRewardedVideoAdPlayStart,,", true},
        {"playEnd", {}, "onRewardedVideoAdPlayEnd,,", true},
        {"clicked", {}, "onRewardedVideoAdPlayClicked,,", true},
        {"closed", {{"reward", "0"}}, "onRewardedVideoAdPlayClosed,0,", false},
        {"closed", {{"reward", "1"}}, "", false},  // not playing: nothing
        {"playStart", {}, "onRewardedVideoAdPlayStart,,", true},
        {"playFail", {{"code", "7"}, {"message", "broken"}}, "onRewardedVideoAdPlayFail,7,broken", false},
        {"playStart", {}, "onRewardedVideoAdPlayStart,,", true},
        {"closed", {{"reward", "1"}}, "onRewardedVideoAdPlayClosed,1,", false},
    };
    for (const Row& row : rows) {
        emit(row.event, row.fields);
        EXPECT_EQ(take(), "") << row.event << ": nothing inside the call";
        step();
        // An empty message means that no delivery is expected at all, so the frame prefix has to
        // go as well. The prefix is built after the step and therefore names the frame in which
        // the message was delivered.
        std::string want = *row.message ? at(0) + row.message : "";
        EXPECT_EQ(take(), want) << row.event;
        EXPECT_EQ(video()->isPlaying(), row.playingAfter) << row.event;
    }
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(TopOnBridgeTest, ARewardBeforeTheCloseGivesOneCloseWithOne) {
    emit("playStart");
    step();
    take();
    // Both events are emitted before a single step, so both records carry the same frame number.
    // The close must appear once, and its 1 comes from the reward field of the closed event.
    emit("reward");
    emit("closed", {{"reward", "1"}});
    step();
    EXPECT_EQ(take(), at(0) + "onReward,, | " + at(0) + "onRewardedVideoAdPlayClosed,1,");
    EXPECT_FALSE(video()->isPlaying());
}

TEST_F(TopOnBridgeTest, AStartGoesStraightToTheScriptAheadOfQueuedMessages) {
    emit("loaded");
    emit("playStart");
    step();
    // The order is the reverse of the emits: loaded came first but waits in the queue, while
    // playStart passes it within the same frame.
    EXPECT_EQ(take(), at(0) + "onRewardedVideoAdPlayStart,, | " + at(0) + "onRewardedVideoAdLoaded,,");
}

TEST_F(TopOnBridgeTest, EventsInTheBackgroundWaitAndAnAdStillPlayingIsDroppedAsAFailure) {
    emit("playStart");
    step();
    take();
    engine->sendApplicationPause(true);
    EXPECT_EQ(sdk->topOn().pauseNotices(), 1);
    emit("clicked");
    emit("playEnd");
    step(3);
    EXPECT_EQ(take(), "") << "paused: nothing is delivered";
    // The three steps did carry the events as far as the component, where both wait; it is only
    // the call into Lua that the pause holds back.
    EXPECT_EQ(video()->pending().size(), 2u);
    // Focus is taken away before the pause is lifted, so the next step runs unpaused but
    // unfocused. This shows that ending the pause alone does not release the queue.
    engine->sendApplicationFocus(false);
    engine->sendApplicationPause(false);
    step();
    EXPECT_EQ(take(), "") << "still unfocused";
    engine->sendApplicationFocus(true);
    EXPECT_EQ(sdk->topOn().focusNotices(), 1);
    // The queue is emptied inside the focus call, with no step in between, so all three records
    // carry the current frame. The last message has empty arguments because no SDK event supplied
    // a code or text; it appears because playEnd does not count as the end of playing.
    EXPECT_EQ(take(), at(0) + "onRewardedVideoAdPlayClicked,, | " + at(0) + "onRewardedVideoAdPlayEnd,, | " + at(0) +
                          "onRewardedVideoAdPlayFail,,")
        << "in arrival order, then the failure of the ad that never ended";
    EXPECT_FALSE(video()->isPlaying());
    EXPECT_FALSE(sdk->topOn().hasAdReady("p1")) << "the SDK was told to drop it";
}

TEST_F(TopOnBridgeTest, LoadGivesTheNetworkSettingsOnceAndLoadsNothingWithoutAPlacement) {
    // These settings were handed over by the Load in SetUp, so the test only has to read them
    // back.
    const auto& extras = sdk->topOn().extras().at("p1");
    EXPECT_EQ(extras.size(), 13u);
    EXPECT_EQ(extras.at("2"), "{}");
    EXPECT_EQ(extras.at("13"), R"({"orientation":1,"isSoundEnable":true,"isBackButtonImmediatelyEnable":false})");
    EXPECT_EQ(extras.at("15"),
              R"({"requirePermission":true,"orientation":1,"supportDeepLink":true,"rewardName":"金币","rewardCount":1})");
    EXPECT_EQ(sdk->topOn().loadCalls(), 1);
    // The parameter set here outlives the load that does nothing: it turns up below in the
    // parameters of p2.
    run(R"(video:SetADPlaceID("") video:SetVideoParm("user", "7") video:Load())");
    EXPECT_EQ(sdk->topOn().loadCalls(), 1) << "an empty placement loads nothing";
    run(R"(video:SetADPlaceID("p2") video:Load())");
    EXPECT_EQ(sdk->topOn().loadCalls(), 2);
    EXPECT_EQ(sdk->topOn().loadParams().at("p2").at("user"), "7");
    EXPECT_EQ(sdk->topOn().extras().count("p2"), 0u) << "the settings go with the first load only";
}

TEST_F(TopOnBridgeTest, AHandlerThatDestroysTheVideoEndsTheDelivery) {
    run(R"(
        video:SetLuaHandle(function(name)
            record(name)
            SceneObject.DestroyImmediate(TopOnManager.Instance.sceneObject)
        end)
    )");
    // All three events are queued before the step, so the handler destroys its own video while two
    // messages still wait. Delivery must stop after the first, and neither of the others may reach
    // Lua.
    emit("loaded");
    emit("clicked");
    emit("playEnd");
    step();
    EXPECT_EQ(take(), at(0) + "onRewardedVideoAdLoaded");
    emit("loaded");  // the listener's host is gone
    step();
    EXPECT_EQ(take(), "");
}

TEST_F(TopOnBridgeTest, AHandlerCannotReplaceItselfWhileItRuns) {
    run(R"(
        video:SetLuaHandle(function(name)
            record(name)
            video:SetLuaHandle(function(n) record("new", n) end)
        end)
    )");
    emit("loaded");
    emit("clicked");
    step();
    // The inner function was refused and the outer one is gone after its first call, so clicked
    // reaches neither: there is no "new" entry and no second record.
    EXPECT_EQ(take(), at(0) + "onRewardedVideoAdLoaded") << "the old function was let go when its call returned";
    EXPECT_TRUE(log.contains(LogLevel::Warning, "TopOnRewardVideo.SetLuaHandle: refused while the previous function runs"));
}

TEST_F(TopOnBridgeTest, OneManagerWhoseSecondCopyDestroysItself) {
    TopOnManager* manager = TopOnManager::Instance();
    EXPECT_EQ(manager->sceneObject()->name(), "TopOnManager");
    EXPECT_TRUE(manager->sceneObject()->isPersistent());
    // The Ref tests false once its object has been destroyed, which is how the test sees that the
    // second manager takes its whole object with it.
    Ref<SceneObject> other = SceneObject::create("Other");
    other->addComponent<TopOnManager>();
    step();
    EXPECT_FALSE(other);
    EXPECT_EQ(TopOnManager::Instance(), manager);
    EXPECT_TRUE(eval<bool>("TopOnManager.Instance.RewardVideo == video"));
}

TEST_F(TopOnBridgeTest, StartUpPassesTheGameFactsAndCallsItsFunctionOnce) {
    EXPECT_EQ(sdk->topOn().initCalls(), 1) << "the fixture's own start";
    GameConfig::fields().Channel = "testchannel";
    run(R"(
        manager:SetCustomMap("tier", "gold")
        manager:InitManager(true, "app", "key", "p9", function(ok, msg) record("init", ok, msg) end)
    )");
    EXPECT_EQ(take(), "");
    step(3);
    // After three steps, at(-2) is the first frame after the call. The two further steps show that
    // the function is not called again.
    EXPECT_EQ(take(), at(-2) + "init,true,nil");
    EXPECT_EQ(sdk->topOn().channel(), "testchannel");
    EXPECT_EQ(sdk->topOn().customMap().at("tier"), "gold");
    EXPECT_TRUE(sdk->topOn().debug());
    EXPECT_EQ(sdk->topOn().appId(), "app");
    EXPECT_EQ(sdk->topOn().initCalls(), 2) << "nothing sets _inited, so each call starts the SDK again";
    EXPECT_EQ(eval<std::string>("manager.PlacementId"), "p9");
    EXPECT_TRUE(log.contains("GDPR level 0, EU traffic false"));
}

class TopOnFailingStartTest : public TopOnBridgeTest {
protected:
    // The setting must be in place before the base SetUp runs, because that is where the
    // simulators are built from settings.
    void SetUp() override {
        settings.set("sdk_topon_init", "fail");
        TopOnBridgeTest::SetUp();
    }
};

TEST_F(TopOnFailingStartTest, AFailedStartUpReachesTheFunctionWithItsMessage) {
    run(R"(manager:InitManager(false, "app", "key", "p1", function(ok, msg) record("init", ok, msg) end))");
    step(2);
    EXPECT_EQ(take(), at(-1) + "init,false,simulated start-up failure");
}

}  // namespace
}  // namespace fern::host::test
