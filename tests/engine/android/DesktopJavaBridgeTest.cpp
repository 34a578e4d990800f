/*
 * Checks the bridge used where no Java runtime exists, and the switch that selects the current
 * bridge. The first test drives each kind of call on a local DesktopJavaBridge and expects a
 * failed result instead of an exception. The second goes through JavaBridge::current(), which is
 * shared state, and puts the desktop bridge back at the end.
 */
#include "engine/android/DesktopJavaBridge.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/android/ScriptedJavaBridge.h"

namespace fern {
namespace {

TEST(DesktopJavaBridge, NoClassIsReachable) {
    DesktopJavaBridge bridge;
    struct Case {
        const char* what;
        // Run later by the loop below; the lambdas hold the local bridge by reference, so it has
        // to outlive them.
        std::function<JavaResult()> call;
        JavaStatus status;
        const char* error;
    };
    // Calls that name a class fail with ClassNotFound and repeat that name; callActivity names
    // none, yet reports android.app.Activity. Calls on an object fail with InvalidObject and show
    // the handle's number, so JavaObject{4} becomes "#4".
    const Case cases[] = {
        {"findClass", [&] { return bridge.findClass("com.game.Sdk"); }, JavaStatus::ClassNotFound,
         "class not found: com.game.Sdk"},
        {"callStatic", [&] { return bridge.callStatic("com.game.Sdk", "init", {"key"}); },
         JavaStatus::ClassNotFound, "class not found: com.game.Sdk"},
        {"callActivity", [&] { return bridge.callActivity("getPackageName"); }, JavaStatus::ClassNotFound,
         "class not found: android.app.Activity"},
        {"newObject", [&] { return bridge.newObject("java.util.HashMap"); }, JavaStatus::ClassNotFound,
         "class not found: java.util.HashMap"},
        {"getStaticField", [&] { return bridge.getStaticField("android.os.Build", "MODEL"); },
         JavaStatus::ClassNotFound, "class not found: android.os.Build"},
        {"setStaticField", [&] { return bridge.setStaticField("a.B", "c", std::int64_t{1}); },
         JavaStatus::ClassNotFound, "class not found: a.B"},
        {"callMethod", [&] { return bridge.callMethod(JavaObject{4}, "size"); }, JavaStatus::InvalidObject,
         "invalid Java handle: #4"},
        {"getField", [&] { return bridge.getField(JavaObject{4}, "x"); }, JavaStatus::InvalidObject,
         "invalid Java handle: #4"},
        {"setField", [&] { return bridge.setField(JavaObject{4}, "x", 1); }, JavaStatus::InvalidObject,
         "invalid Java handle: #4"},
        {"release", [&] { return bridge.release(JavaObject{4}); }, JavaStatus::InvalidObject,
         "invalid Java handle: #4"},
    };
    for (const Case& c : cases) {
        JavaResult r = c.call();
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.error, c.error) << c.what;
        // A failed call must not carry a value that a caller could take for an answer.
        EXPECT_TRUE(r.value.isNull()) << c.what;
    }
}

TEST(JavaBridge, CurrentIsDesktopUntilReplaced) {
    // A dynamic_cast on a pointer gives null for another type, so this tests which kind of bridge
    // is installed.
    EXPECT_NE(dynamic_cast<DesktopJavaBridge*>(&JavaBridge::current()), nullptr);
    EXPECT_FALSE(JavaBridge::current().callStatic("x.Y", "z").ok());

    auto scripted = std::make_shared<ScriptedJavaBridge>();
    scripted->answer("x.Y", "z", std::int32_t{3});
    // setCurrent hands back the bridge it replaces, which is how the next line can still inspect
    // the desktop one.
    std::shared_ptr<JavaBridge> previous = JavaBridge::setCurrent(scripted);
    EXPECT_NE(dynamic_cast<DesktopJavaBridge*>(previous.get()), nullptr);
    EXPECT_EQ(&JavaBridge::current(), scripted.get());
    EXPECT_EQ(JavaBridge::current().callStatic("x.Y", "z").value, JavaValue(std::int32_t{3}));

    // Null selects a desktop bridge again. The checks above are EXPECTs, which don't leave the
    // test when they fail, so the scripted bridge does not stay behind for later tests.
    JavaBridge::setCurrent(nullptr);
    EXPECT_NE(dynamic_cast<DesktopJavaBridge*>(&JavaBridge::current()), nullptr);
}

}  // namespace
}  // namespace fern
