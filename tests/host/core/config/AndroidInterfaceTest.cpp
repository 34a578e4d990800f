/*
 * Checks the calls from the host into Java, using a scripted bridge that records each call and
 * plays back prepared answers. The tests read the recorded order, arguments and objects, and count
 * the handles still held afterwards. The last test uses the desktop bridge, where the same
 * functions report failure through their return values and log no error.
 */
#include <gtest/gtest.h>

#include <string>

#include "ConfigTestSupport.h"
#include "host/core/AndroidInterface.h"

namespace fern::host::test {
namespace {

using AI = AndroidInterface;

TEST_F(ConfigTest, LuaStateReachesJavaInsideACPtr) {
    boot({{"platform", "android"}});
    ScriptedJavaBridge& java = android();
    java.answer(AI::kLuaHelperClass, "clearLuaStateList", JavaValue());
    std::int64_t seenPeer = 0;
    // The handler cannot read the object's field, so the test checks the field write below.
    java.answer(AI::kLuaHelperClass, "setLuaState", [&](const JavaArgs& args) {
        // Set to 1 only when the call carries exactly one argument and that argument is an object,
        // so a bare integer would leave it at 0.
        seenPeer = args.size() == 1 && args[0].type() == JavaType::Object ? 1 : 0;
        return JavaValue();
    });
    java.defineField(AI::kCPtrClass, "peer", JavaValue(std::int64_t{0}));
    EXPECT_TRUE(AI::setLuaState(0x7f001234));
    EXPECT_EQ(seenPeer, 1);
    const auto& calls = java.calls();
    // An assertion, because the lines below index the first four calls and must not run past the
    // end.
    ASSERT_GE(calls.size(), 4u);
    // The order matters: old states are cleared, the CPtr is created, its peer is filled with the
    // pointer, and only then is it handed over.
    EXPECT_EQ(calls[0].member, "clearLuaStateList");
    EXPECT_EQ(calls[1].kind, JavaCallKind::NewObject);
    EXPECT_EQ(calls[1].className, AI::kCPtrClass);
    EXPECT_EQ(calls[2].kind, JavaCallKind::SetField);
    EXPECT_EQ(calls[2].member, "peer");
    EXPECT_EQ(calls[2].args.at(0), JavaValue(std::int64_t{0x7f001234}));
    EXPECT_EQ(calls[3].member, "setLuaState");
    // The object passed to setLuaState has to be the very one whose peer field was written.
    EXPECT_EQ(calls[3].args.at(0), JavaValue(calls[2].object));
    EXPECT_EQ(java.liveHandles(), 0u);
}

TEST_F(ConfigTest, LuaStateHandOverStopsWhenJavaRefuses) {
    boot({{"platform", "android"}});
    ScriptedJavaBridge& java = android();
    java.answer(AI::kLuaHelperClass, "clearLuaStateList", JavaValue());
    java.fail(AI::kLuaHelperClass, "setLuaState", "boom");
    java.defineField(AI::kCPtrClass, "peer", JavaValue(std::int64_t{0}));
    // The CPtr has already been created when Java refuses, so the failure path has a handle to
    // release as well.
    EXPECT_FALSE(AI::setLuaState(42));
    EXPECT_EQ(java.liveHandles(), 0u);  // the CPtr is released even so
    EXPECT_TRUE(log.contains(LogLevel::Error, "setLuaState failed: "));
}

TEST_F(ConfigTest, StaticCallsCarryTheirArguments) {
    boot({{"platform", "android"}});
    ScriptedJavaBridge& java = android();
    java.answer(AI::kLangUtilsClass, "AddLang", JavaValue());
    java.answer(AI::kCrashReporterClass, "CrashLogPath", JavaValue("/data/crash"));
    java.answer(AI::kCrashReporterClass, "Crash", JavaValue());
    java.answer(AI::kWicketContextClass, "initNativeAndroidContext", JavaValue());
    java.answer("com.example.Sdk", "track", JavaValue());
    EXPECT_TRUE(AI::AddLang(AI::kJavaExitKey, "Quit?"));
    EXPECT_EQ(AI::CrashLogPath().value_or("none"), "/data/crash");
    EXPECT_TRUE(AI::Crash());
    EXPECT_TRUE(AI::initNativeAndroidContext());
    EXPECT_TRUE(AI::CallStaticFunc("com.example.Sdk", "track", {JavaValue("level"), JavaValue(3)}));
    // The class is known here but the method is not; the call returns false.
    EXPECT_FALSE(AI::CallStaticFunc("com.example.Sdk", "missing"));
    auto lang = java.callsTo(AI::kLangUtilsClass, "AddLang");
    ASSERT_EQ(lang.size(), 1u);
    EXPECT_EQ(lang[0].args, (JavaArgs{JavaValue("_java_exit"), JavaValue("Quit?")}));
    auto track = java.callsTo("com.example.Sdk", "track");
    ASSERT_EQ(track.size(), 1u);
    // Comparing whole argument lists checks order and type together: a string first, then an
    // integer.
    EXPECT_EQ(track[0].args, (JavaArgs{JavaValue("level"), JavaValue(3)}));
}

TEST_F(ConfigTest, DesktopHasNoAndroidSide) {
    boot();
    EXPECT_FALSE(AI::setLuaState(1));
    EXPECT_FALSE(AI::initNativeAndroidContext());
    EXPECT_FALSE(AI::CrashLogPath().has_value());
    EXPECT_FALSE(AI::Crash());
    EXPECT_FALSE(AI::AddLang(AI::kJavaExitKey, "x"));
    EXPECT_FALSE(AI::CallStaticFunc("a.B", "c"));
    EXPECT_FALSE(AI::ChannelName().has_value());
    // A missing Java side is normal on the desktop, so none of the refused calls may leave an
    // error in the log.
    EXPECT_TRUE(log.errors().empty());
}

}  // namespace
}  // namespace fern::host::test
