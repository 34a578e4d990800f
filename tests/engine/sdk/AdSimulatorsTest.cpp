/*
 * Drives the TopOn and MAX ad simulators through start-up, loading, showing and failure, and
 * compares the event history as one string. The simulators put their answers on the fixture's
 * SdkSchedule; a pump runs what is due, and a recorder stamps the resulting callback with its own
 * frame counter. frames() moves that counter and the pump together, so an entry such as 3:loaded
 * names the exact frame. Outcomes queued beforehand take the place of those from the settings.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Settings.h"
#include "engine/sdk/MaxSimulator.h"
#include "engine/sdk/SdkSchedule.h"
#include "engine/sdk/TopOnSimulator.h"
#include "support/LogCapture.h"

namespace fern {
namespace {

// Writes down every event with the frame it came in.
struct Recorder {
    // Moved on by the tests, not by the recorder: a bare schedule.pump() leaves it as it was.
    int frame = 0;
    std::vector<std::string> events;
    void add(const std::string& e) { events.push_back(std::to_string(frame) + ":" + e); }
    std::string joined() const {
        std::string out;
        for (const std::string& e : events) out += (out.empty() ? "" : " ") + e;
        return out;
    }
};

// The simulator calls the listener base, the test reads the Recorder base. The first argument of
// the callbacks is left out of the text, so the history does not tell apart ads with different
// ids.
struct TopOnRecorder : TopOnSdk::RewardedVideoListener, Recorder {
    void onRewardedVideoAdLoaded(const std::string&) override { add("loaded"); }
    void onRewardedVideoAdLoadFail(const std::string&, const std::string& c, const std::string& m) override {
        add("loadFail(" + c + "," + m + ")");
    }
    void onRewardedVideoAdPlayStart(const std::string&) override { add("start"); }
    void onRewardedVideoAdPlayEnd(const std::string&) override { add("end"); }
    void onRewardedVideoAdPlayFail(const std::string&, const std::string& c, const std::string&) override {
        add("playFail(" + c + ")");
    }
    void onRewardedVideoAdPlayClosed(const std::string&, bool r) override { add(r ? "closed(1)" : "closed(0)"); }
    void onRewardedVideoAdPlayClicked(const std::string&) override { add("clicked"); }
    void onReward(const std::string&) override { add("reward"); }
};

struct MaxRecorder : MaxSdk::AdListener, Recorder {
    void onAdLoaded(const std::string&, const MaxSdk::AdInfo& i) override { add("loaded(" + i.networkName + ")"); }
    void onAdLoadFailed(const std::string&, int c) override { add("loadFailed(" + std::to_string(c) + ")"); }
    void onAdDisplayFailed(const std::string&, int c) override { add("displayFailed(" + std::to_string(c) + ")"); }
    void onAdDisplayed(const std::string&) override { add("displayed"); }
    void onAdClicked(const std::string&) override { add("clicked"); }
    void onAdReceivedReward(const std::string&, const MaxSdk::Reward& r) override {
        add("reward(" + std::to_string(r.amount) + ")");
    }
    void onAdHidden(const std::string&) override { add("hidden"); }
};

class AdSimulatorsTest : public ::testing::Test {
protected:
    template <class R>
    void frames(R& recorder, int n) {
        for (int i = 0; i < n; ++i) {
            // Counted before the pump, so events run by the first pump are stamped 1.
            ++recorder.frame;
            schedule.pump();
        }
    }
    fern::test::LogCapture log;
    SdkSchedule schedule;
};

// Started, with the start-up's frame already behind.
void start(TopOnSimulator& topOn, SdkSchedule& schedule) {
    // The schedule is pumped directly, so a recorder's counter stays at 0 and the test's own
    // events count from 1. The assertion ends only this helper: after a failed start the calling
    // test runs on.
    topOn.initSDK("app", "key", {});
    schedule.pump();
    ASSERT_TRUE(topOn.started());
}
void start(MaxSimulator& max, SdkSchedule& schedule) {
    max.initializeSdk();
    schedule.pump();
    ASSERT_TRUE(max.isInitialized());
}

TEST_F(AdSimulatorsTest, LoadsBeforeStartUpFail) {
    TopOnSimulator topOn(schedule, Settings{});
    auto top = std::make_shared<TopOnRecorder>();
    topOn.setListener(top);
    // Even this failure waits for a pump. It is stamped 0 because the pumps below bypass frames().
    topOn.loadVideoAd("p", {});
    MaxSimulator max(schedule, Settings{});
    auto rewarded = std::make_shared<MaxRecorder>();
    max.setRewardedListener(rewarded);
    max.loadRewardedAd("r");
    schedule.pump();
    schedule.pump();
    EXPECT_EQ(top->joined(), "0:loadFail(-1,the SDK has not been started)");
    EXPECT_EQ(rewarded->joined(), "0:loadFailed(-1)");
    EXPECT_FALSE(topOn.hasAdReady("p"));
    EXPECT_FALSE(max.isRewardedAdReady("r"));
}

TEST_F(AdSimulatorsTest, TopOnLoadFailsThenFillsOnRetryAndPlaysToItsReward) {
    TopOnSimulator topOn(schedule, Settings{});
    start(topOn, schedule);
    auto rec = std::make_shared<TopOnRecorder>();
    topOn.setListener(rec);
    // This load fails after one frame. The retry finds no queued outcome and takes the default two
    // frames, so it is loaded in frame 1 + 2 = 3.
    topOn.outcomes().queueLoad({false, "3001", "no fill", "", 1});
    topOn.loadVideoAd("p", {});
    EXPECT_TRUE(rec->events.empty()) << "nothing inside the call";
    frames(*rec, 1);
    EXPECT_FALSE(topOn.hasAdReady("p"));
    topOn.loadVideoAd("p", {{"k", "v"}});
    frames(*rec, 2);
    ASSERT_TRUE(topOn.hasAdReady("p"));
    EXPECT_EQ(topOn.loadParams().at("p").at("k"), "v");
    // Shown in frame 3: start follows in 4, end and reward after three frames of play in 7, closed
    // in 8. The six frames run to 9, which shows that nothing comes after.
    topOn.showAd("p");
    EXPECT_FALSE(topOn.hasAdReady("p")) << "a shown ad is used up";
    frames(*rec, 6);
    EXPECT_EQ(rec->joined(), "1:loadFail(3001,no fill) 3:loaded 4:start 7:end 7:reward 8:closed(1)");
}

TEST_F(AdSimulatorsTest, TopOnSkippedAndFailedShowings) {
    Settings settings;
    settings.set("sdk_topon_show", "skip");
    settings.set("sdk_topon_play_frames", "1");
    settings.set("sdk_topon_load_frames", "1");
    TopOnSimulator topOn(schedule, settings);
    start(topOn, schedule);
    auto rec = std::make_shared<TopOnRecorder>();
    topOn.setListener(rec);
    topOn.showAd("p");  // nothing loaded
    // Due in frame 1 like the failed showing, but asked for later, so loaded comes second in the
    // history.
    topOn.loadVideoAd("p", {});
    frames(*rec, 1);
    // Skipped: start in 2, closed(0) after the single play frame in 3, with neither end nor
    // reward. Frame 4 stays empty, so the next load arrives in 5.
    topOn.showAd("p");
    frames(*rec, 3);
    topOn.loadVideoAd("p", {});
    frames(*rec, 1);
    // A queued showing takes precedence over the skip from the settings; it fails without a start.
    ASSERT_TRUE(topOn.outcomes().queueShow(SdkFields{{"result", "fail"}, {"code", "42"}}));
    topOn.showAd("p");
    frames(*rec, 2);
    EXPECT_EQ(rec->joined(), "1:playFail(-1) 1:loaded 2:start 3:closed(0) 5:loaded 6:playFail(42)");
    EXPECT_FALSE(topOn.outcomes().queueShow(SdkFields{{"result", "explode"}}));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "'explode'"));
}

TEST_F(AdSimulatorsTest, AGoneListenerHearsNothing) {
    TopOnSimulator topOn(schedule, Settings{});
    auto rec = std::make_shared<TopOnRecorder>();
    topOn.setListener(rec);
    topOn.loadVideoAd("p", {});
    std::weak_ptr<TopOnRecorder> weak = rec;
    // Drops the test's only owning pointer; the check below then proves that the simulator does
    // not keep the listener alive.
    rec.reset();
    EXPECT_TRUE(weak.expired());
    // The load's event still runs, once over the two pumps, and has to cope with the missing
    // listener. Only the sum is compared, so the order in which the two calls are evaluated does
    // not matter.
    EXPECT_EQ(schedule.pump() + schedule.pump(), 1u);
}

TEST_F(AdSimulatorsTest, MaxRewardedPlaysToItsRewardAndInterstitialsHaveNone) {
    MaxSimulator max(schedule, Settings{});
    start(max, schedule);
    auto rewarded = std::make_shared<MaxRecorder>();
    auto interstitial = std::make_shared<MaxRecorder>();
    max.setRewardedListener(rewarded);
    max.setInterstitialListener(interstitial);
    // Outcomes are queued per format: the rewarded load takes one frame and the name AdMob, while
    // the interstitial keeps the default two frames and Simulated.
    max.outcomes(MaxSimulator::Format::Rewarded).queueLoad({true, "", "", "AdMob", 1});
    // One pump serves both recorders. The interstitial's counter is moved by hand before frames()
    // moves the rewarded one and pumps, so the two stamps agree.
    auto both = [&](int n) {
        for (int i = 0; i < n; ++i) {
            ++interstitial->frame;
            frames(*rewarded, 1);
        }
    };
    max.loadRewardedAd("r");
    max.loadInterstitial("i");
    both(2);
    ASSERT_TRUE(max.isRewardedAdReady("r"));
    ASSERT_TRUE(max.isInterstitialReady("i"));
    // Both are shown in frame 2 and displayed in 3. After three frames of play the rewarded ad
    // pays out in 6 and hides in 7, while the interstitial hides in 6 already.
    max.showRewardedAd("r");
    max.showInterstitial("i");
    both(6);
    max.outcomes(MaxSimulator::Format::Rewarded).queueLoad({false, "-5001", "", "", 1});
    max.loadRewardedAd("r");
    frames(*rewarded, 1);
    EXPECT_EQ(rewarded->joined(), "1:loaded(AdMob) 3:displayed 6:reward(1) 7:hidden 9:loadFailed(-5001)");
    EXPECT_EQ(interstitial->joined(), "2:loaded(Simulated) 3:displayed 6:hidden");
}

TEST_F(AdSimulatorsTest, MaxStartUpReportsItsConsentStateOrThrows) {
    struct InitRecorder : MaxSdk::InitListener {
        std::vector<int> states;
        void onSdkInitialized(const MaxSdk::Configuration& c) override { states.push_back(c.consentDialogState); }
    };
    Settings settings;
    settings.set("sdk_max_consent_state", "1");
    MaxSimulator max(schedule, settings);
    auto rec = std::make_shared<InitRecorder>();
    max.setInitListener(rec);
    max.initializeSdk();
    EXPECT_FALSE(max.isInitialized());
    schedule.pump();
    EXPECT_TRUE(max.isInitialized());
    EXPECT_EQ(rec->states, std::vector<int>{1});

    settings.set("sdk_max_init", "fail");
    MaxSimulator failing(schedule, settings);
    EXPECT_THROW(failing.initializeSdk(), std::runtime_error);
    // The throw must leave no start-up event behind that a later pump would finish.
    schedule.pump();
    EXPECT_FALSE(failing.isInitialized());
}

TEST_F(AdSimulatorsTest, MalformedEventFieldsAreLoggedAndNeverThrow) {
    MaxSimulator max(schedule, Settings{});
    auto rec = std::make_shared<MaxRecorder>();
    max.setRewardedListener(rec);
    using F = MaxSimulator::Format;
    // A true result only says that the event name is known: a bad field shows up as a warning when
    // the event runs. An unknown name such as exploded gives false.
    EXPECT_TRUE(max.inject(F::Rewarded, "loadFailed", {{"code", "abc"}}));  // dropped: no numeric code
    EXPECT_TRUE(max.inject(F::Rewarded, "reward", {{"amount", "ten"}}));     // read as 0
    EXPECT_TRUE(max.inject(F::Rewarded, "displayFailed", {{"code", "12"}}));
    EXPECT_TRUE(max.inject(F::Rewarded, "hidden", {}));
    EXPECT_FALSE(max.inject(F::Rewarded, "exploded", {}));
    frames(*rec, 1);
    EXPECT_EQ(rec->joined(), "1:reward(0) 1:displayFailed(12) 1:hidden");
    EXPECT_TRUE(log.contains(LogLevel::Warning, "'code' is not a whole number: 'abc'"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "'amount' is not a whole number: 'ten'"));

    TopOnSimulator topOn(schedule, Settings{});
    auto top = std::make_shared<TopOnRecorder>();
    topOn.setListener(top);
    // A reward flag that cannot be read counts as not earned.
    EXPECT_TRUE(topOn.inject("closed", {{"reward", "maybe"}}));
    frames(*top, 1);
    EXPECT_EQ(top->joined(), "1:closed(0)");
    EXPECT_TRUE(log.contains(LogLevel::Warning, "'reward' is not 1 or 0"));
    EXPECT_TRUE(log.errors().empty());
}

}  // namespace
}  // namespace fern
