/*
 * Feeds simulated ad SDK events into MaxManager and its two video components and checks the
 * messages that reach Lua. An injected event is not passed on at once: it waits for the next
 * frame, so the tests inject, step and then take() what the script recorded. The components
 * remember a showing and its reward between events, which makes the order of displayed, reward and
 * hidden matter. Start-up is tested apart, with its own callback and the consent state.
 */
#include <string>

#include "PlatformTestSupport.h"
#include "engine/core/SceneObject.h"
#include "host/platform/MaxManager.h"
#include "host/platform/MaxVideoComponent.h"

namespace fern::host::test {
namespace {

class MaxBridgeTest : public PlatformTest {
protected:
    // The base set-up has to run first, since the script needs the Lua state and the manager. Both
    // formats record through the same function, so the message name is what tells them apart.
    void SetUp() override {
        PlatformTest::SetUp();
        run(R"(
            manager = MaxManager.Instance
            manager.PlacementId = "r1"
            manager.InterstitialId = "i1"
            rewarded = manager.RewardVideo
            rewarded:SetLuaHandle(function(name, a, b) record(name, a, b) end)
            interstitial = manager.InterstitialsVideo
            interstitial:SetLuaHandle(function(name, a, b) record(name, a, b) end)
        )");
    }
    // A failed ASSERT in a helper leaves just the helper; the test goes on and is marked as
    // failed.
    void emit(const char* service, const std::string& event, SdkFields fields = {}) {
        ASSERT_TRUE(sdk->inject(service, event, fields));
    }
};

TEST_F(MaxBridgeTest, EveryEventOfBothFormatsReachesTheScriptAsItsMessage) {
    // The rows run in order on the same components, so later ones depend on earlier ones: hidden
    // is reported after displayed, and the repeated hidden expects nothing because the showing is
    // already over. An empty message stands for silence.
    struct Row {
        const char* service;
        const char* event;
        SdkFields fields;
        const char* message;
    } rows[] = {
        {"max_rewarded", "loaded", {{"network", "AdMob"}}, "onRewardedVideoAdLoaded,AdMob,"},
        {"max_rewarded", "loadFailed", {{"code", "-5001"}}, "onRewardedVideoAdLoadFail,-5001,-5001"},
        {"max_rewarded", "displayFailed", {{"code", "12"}}, "onRewardedVideoAdPlayFail,12,"},
        {"max_rewarded", "displayed", {}, "onRewardedVideoAdPlayStart,,"},
        {"max_rewarded", "clicked", {}, "onRewardedVideoAdPlayClicked,,"},
        {"max_rewarded", "hidden", {}, "onRewardedVideoAdPlayClosed,0,"},
        {"max_rewarded", "hidden", {}, ""},
        {"max_interstitial", "loaded", {{"network", "Meta"}}, "onInterstitialsVideoAdLoaded,Meta,"},
        {"max_interstitial", "loadFailed", {{"code", "204"}}, "onInterstitialsVideoAdLoadFail,204,204"},
        {"max_interstitial", "displayFailed", {{"code", "3"}}, "onInterstitialsVideoAdPlayFail,3,"},
        {"max_interstitial", "displayed", {}, "onInterstitialsVideoAdPlayStart,,"},
        {"max_interstitial", "clicked", {}, "onInterstitialsVideoAdPlayClicked,,"},
        {"max_interstitial", "hidden", {}, "onInterstitialsVideoAdPlayClosed,0,"},
    };
    for (const Row& row : rows) {
        emit(row.service, row.event, row.fields);
        // Before the step the event is still waiting, so the script must have heard nothing.
        EXPECT_EQ(take(), "") << row.event;
        step();
        EXPECT_EQ(take(), *row.message ? at(0) + row.message : "") << row.service << " " << row.event;
    }
    // The name comes from the loaded event several rows back, so the events after it must leave it
    // alone.
    EXPECT_EQ(MaxManager::Instance()->InterstitialsVideo()->NetworkName(), "Meta");
}

TEST_F(MaxBridgeTest, TheHiddenEventSaysWhetherTheRewardCameFirst) {
    emit("max_rewarded", "displayed");
    step();
    emit("max_rewarded", "reward", {{"amount", "5"}});
    step();
    // The reward ends the playing state before the ad is hidden, and is remembered for the closing
    // message.
    EXPECT_FALSE(MaxManager::Instance()->RewardVideo()->isPlaying());
    EXPECT_TRUE(MaxManager::Instance()->RewardVideo()->PlayingComplemented());
    // Throws away the message of the start, so the next take() holds the closing alone.
    take();
    emit("max_rewarded", "hidden");
    step();
    // The value after the name is 1 when the reward came before the closing; without a reward it
    // is 0.
    EXPECT_EQ(take(), at(0) + "onRewardedVideoAdPlayClosed,1,");
    emit("max_rewarded", "hidden");
    step();
    EXPECT_EQ(take(), "") << "a second hidden event without a new showing says nothing";
    // A reward with a malformed amount still counts; it carries nothing to the script.
    emit("max_rewarded", "displayed");
    emit("max_rewarded", "reward", {{"amount", "lots"}});
    emit("max_rewarded", "hidden");
    // Three events wait for this one step and are delivered together in the order they came, so
    // both messages carry the same frame.
    step();
    EXPECT_EQ(take(), at(0) + "onRewardedVideoAdPlayStart,, | " + at(0) + "onRewardedVideoAdPlayClosed,1,");
    EXPECT_TRUE(log.contains(LogLevel::Warning, "'amount' is not a whole number"));
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(MaxBridgeTest, ALoadBeforeStartUpFailsAndAShowingAfterItPlaysToItsReward) {
    run("rewarded:Load()");
    step(2);
    EXPECT_EQ(take(), at(0) + "onRewardedVideoAdLoadFail,-1,-1");
    run(R"(manager:InitManager(false, "", "k", "r1", "i1", function() end))");
    step();
    run("rewarded:Load()");
    step(2);
    EXPECT_TRUE(eval<bool>("rewarded:ready()"));
    run("rewarded:show()");
    step(5);
    // Nothing was taken since the load, so this covers the whole course, counted back from the
    // last frame: loaded on the final step before show() (-5), started on the first step after it
    // (-4), closed four frames later (0).
    EXPECT_EQ(take(), at(-5) + "onRewardedVideoAdLoaded,Simulated, | " + at(-4) + "onRewardedVideoAdPlayStart,, | " +
                          at(0) + "onRewardedVideoAdPlayClosed,1,");
    // The showing has used up the loaded ad.
    EXPECT_FALSE(eval<bool>("rewarded:ready()"));
}

TEST_F(MaxBridgeTest, ComingAliveSetsThePrivacyFlagsAndASecondCopyDestroysItself) {
    EXPECT_FALSE(sdk->max().consent());
    EXPECT_FALSE(sdk->max().ageRestricted());
    EXPECT_FALSE(sdk->max().doNotSell());
    // Ref turns false once its object is destroyed, so it can be tested after the step; a plain
    // pointer would dangle.
    Ref<SceneObject> other = SceneObject::create("Other");
    other->addComponent<MaxManager>();
    step();
    EXPECT_FALSE(other);
    EXPECT_EQ(MaxManager::Instance()->sceneObject()->name(), "MaxManager");
}

TEST_F(MaxBridgeTest, StartUpAnswersByTheConsentState) {
    // State 1 succeeds and sets the consent flag, 2 succeeds and leaves it off, and 0 fails with
    // the text "Unknown".
    struct Case {
        const char* consent;
        const char* heard;
        bool consentGiven;
    } cases[] = {{"2", "init,true,nil", false}, {"1", "init,true,nil", true}, {"0", "init,false,Unknown", false}};
    for (const Case& c : cases) {
        // Clears what the previous case left, or the consent set by state 1 would still stand when
        // state 0 is checked.
        sdk->max().setHasUserConsent(false);
        run(R"(manager:InitManager(true, "unused", "sdk-key", "r1", "i1", function(ok, msg) record("init", ok, msg) end))");
        EXPECT_EQ(sdk->max().sdkKey(), "sdk-key");
        EXPECT_TRUE(sdk->max().verbose());
        // The simulator's own start-up answers with its setting; the consent state of the case comes next.
        sdk->schedule().clear();
        emit("max", "initialized", {{"consent", c.consent}});
        step();
        EXPECT_EQ(take(), at(0) + c.heard) << c.consent;
        EXPECT_EQ(sdk->max().consent(), c.consentGiven) << c.consent;
        // The same event again finds no stored function, so a repeated start-up answer cannot
        // reach the script twice.
        emit("max", "initialized", {{"consent", c.consent}});
        step();
        EXPECT_EQ(take(), "") << "the function is called once";
    }
}

class MaxFailingStartTest : public MaxBridgeTest {
protected:
    void SetUp() override {
        // The setting is written before the base set-up so that the simulated SDK comes up with
        // it.
        settings.set("sdk_max_init", "fail");
        MaxBridgeTest::SetUp();
    }
};

// The failure is caught on the host side: run() goes on without a Lua error, and the callback gets
// neither true nor false. A script that waits for this callback alone would wait for good.
TEST_F(MaxFailingStartTest, AThrowingStartUpIsLoggedAndTheScriptHearsNothing) {
    run(R"(manager:InitManager(false, "", "k", "r1", "i1", function(ok) record("init", ok) end))");
    step(3);
    EXPECT_EQ(take(), "");
    EXPECT_TRUE(log.contains(LogLevel::Error, "MaxManager.InitManager: simulated MAX start-up failure"));
}

}  // namespace
}  // namespace fern::host::test
