/*
 * Checks the device queries on both platforms. On the desktop each query returns its fallback; on
 * Android a scripted bridge supplies answers, failures or values of the wrong type. Version
 * answers are kept in static caches, which boot() clears so that one test's answer cannot reach
 * the next. Scripted answers therefore have to be in place before the first query.
 */
#include <gtest/gtest.h>

#include <string>

#include "ConfigTestSupport.h"
#include "host/core/AndroidInterface.h"

namespace fern::host::test {
namespace {

constexpr const char* kActivity = JavaBridge::kActivityClass;

TEST_F(ConfigTest, DesktopAnswersAreTheFallbacks) {
    boot();
    EXPECT_EQ(DeviceManager::AppVersionName(), "1.2.3");
    // -1 means that no version code could be had; the version name falls back to the app_version
    // setting instead.
    EXPECT_EQ(DeviceManager::AppVersionCode(), -1);
    EXPECT_EQ(DeviceManager::GetCountry(), "");
    EXPECT_FALSE(DeviceManager::hasNotchScreen());
    EXPECT_FALSE(DeviceManager::LocalModel());
    EXPECT_FALSE(DeviceManager::DebugModel());
    EXPECT_EQ(DeviceManager::ChannelName(), "desktopchannel");
    EXPECT_EQ(DeviceManager::ATTrackingManagerAuthorizationStatus(), 0);
    DeviceManager::SetImpact(1);
    EXPECT_TRUE(log.contains("not reachable"));
    // Unreachable classes are the desktop's normal state, not faults.
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(ConfigTest, AndroidAnswersAreUsedAndVersionIsAskedOnce) {
    boot({{"platform", "android"}});
    ScriptedJavaBridge& java = android();
    java.answer(kActivity, "AppVersionName", JavaValue("7.8.9"));
    java.answer(kActivity, "AppVersionCode", JavaValue(std::int64_t{708090}));
    java.answer(kActivity, "GetCountry", JavaValue("de"));
    java.answer(AndroidInterface::kNotchScreenHelperClass, "hasNotchScreen", JavaValue(true));
    EXPECT_EQ(DeviceManager::AppVersionName(), "7.8.9");
    EXPECT_EQ(DeviceManager::AppVersionName(), "7.8.9");
    // Two queries but one Java call: the second answer comes from the cache.
    EXPECT_EQ(java.callsTo(kActivity, "AppVersionName").size(), 1u);
    EXPECT_EQ(DeviceManager::AppVersionCode(), 708090);
    EXPECT_EQ(DeviceManager::AppVersionCode(), 708090);
    EXPECT_EQ(java.callsTo(kActivity, "AppVersionCode").size(), 1u);
    // Java answered "de", so the country code is turned into upper case on the way.
    EXPECT_EQ(DeviceManager::GetCountry(), "DE");
    EXPECT_TRUE(DeviceManager::hasNotchScreen());
    EXPECT_TRUE(log.errors().empty());
}

// Covers three kinds of failure: a method that throws, an answer of the wrong type, and a class
// without the method. Each logs an error and gives the same fallback as the desktop.
TEST_F(ConfigTest, FailingOrMistypedJavaAnswersFallBackWithAnError) {
    boot({{"platform", "android"}});
    ScriptedJavaBridge& java = android();
    java.fail(kActivity, "AppVersionName", "java.lang.IllegalStateException");
    java.answer(kActivity, "AppVersionCode", JavaValue("not a number"));
    java.addClass(AndroidInterface::kNotchScreenHelperClass);  // reachable, but without the method
    // An integer 1 does not pass for true: the answer must be a Java boolean, or the fallback
    // false is used.
    java.answer(AndroidInterface::kPlatformInterfaceClass, "LocalModel", JavaValue(std::int32_t{1}));
    EXPECT_EQ(DeviceManager::AppVersionName(), "1.2.3");
    EXPECT_EQ(DeviceManager::AppVersionCode(), -1);
    EXPECT_FALSE(DeviceManager::hasNotchScreen());
    EXPECT_FALSE(DeviceManager::LocalModel());
    EXPECT_TRUE(log.contains(LogLevel::Error, "activity.AppVersionName failed"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "expected a long"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "hasNotchScreen failed"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "expected a boolean"));
}

TEST_F(ConfigTest, ImpactTypesMapToVibrateValues) {
    boot({{"platform", "android"}});
    ScriptedJavaBridge& java = android();
    java.answer(kActivity, "setVibrate", JavaValue());
    // Types 0, 1 and 2 give 12, 22 and 40. Values outside that range, such as 3 and -1, give 0,
    // and the call to Java is still made.
    const std::pair<int, int> cases[] = {{0, 12}, {1, 22}, {2, 40}, {3, 0}, {-1, 0}};
    for (auto [type, value] : cases) {
        java.clearCalls();
        DeviceManager::SetImpact(type);
        auto calls = java.callsTo(kActivity, "setVibrate");
        ASSERT_EQ(calls.size(), 1u) << type;
        ASSERT_EQ(calls[0].args.size(), 1u);
        EXPECT_EQ(calls[0].args[0], JavaValue(std::int32_t{value})) << type;
    }
    java.clearCalls();
    DeviceManager::ImpactOccured();
    ASSERT_EQ(java.callsTo(kActivity, "setVibrate").size(), 1u);
    // ImpactOccured takes no type and sends 12, the same value as type 0.
    EXPECT_EQ(java.callsTo(kActivity, "setVibrate")[0].args[0], JavaValue(std::int32_t{12}));
}

TEST_F(ConfigTest, TrackingPermissionsAnswerAtOnce) {
    boot();
    int answers = 0;
    // Starts at -1 so that the 0 checked below can only have come from the callback.
    int status = -1;
    DeviceManager::GetTrackingPermissions([&](std::int32_t s) {
        ++answers;
        status = s;
    });
    // The count is checked with no step in between: the callback runs before
    // GetTrackingPermissions returns.
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(status, 0);
    DeviceManager::GetTrackingPermissions({});  // no callback: nothing to do
}

}  // namespace
}  // namespace fern::host::test
