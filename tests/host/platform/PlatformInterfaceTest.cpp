/*
 * Checks the single PlatformInterface object and its traffic with the Android side in both
 * directions. Outgoing static calls run against a ScriptedJavaBridge whose classes and failures a
 * test sets up beforehand; incoming messages are queued on the current bridge and reach the object
 * by its name. The bridge is shared state outside the engine, so the fixture puts the previous one
 * back after a test. A captured log tells apart what should be an error from what is normal, such
 * as an unreachable class on desktop.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/android/JavaBridge.h"
#include "engine/android/ScriptedJavaBridge.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "host/core/AndroidInterface.h"
#include "host/platform/PlatformInterface.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fern::host {
namespace {

class PlatformInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The scene file must be on disk before the test that loads "Next" asks for it.
        dir.write("Data/Scenes/Next.scene.json", R"({"format": 1, "objects": [{"name": "Plain"}]})");
        engine = std::make_unique<Engine>(dir.path());
    }
    void TearDown() override {
        engine.reset();
        if (previousBridge_) JavaBridge::setCurrent(previousBridge_);
        // This follows the restoring of the bridge, so it clears the sink on the bridge that stays
        // in use. The message test installs a sink that refers to its own local variables, which
        // are gone by now.
        JavaBridge::current().setMessageSink(nullptr);
    }
    // The Android side for the rest of the test.
    ScriptedJavaBridge& android() {
        auto bridge = std::make_shared<ScriptedJavaBridge>();
        previousBridge_ = JavaBridge::setCurrent(bridge);
        return *bridge;
    }

    fern::test::LogCapture log;
    fern::test::TempDir dir;
    std::unique_ptr<Engine> engine;

private:
    std::shared_ptr<JavaBridge> previousBridge_;
};

TEST_F(PlatformInterfaceTest, OneInstanceOnAPersistentObjectOfItsName) {
    PlatformInterface* instance = PlatformInterface::Instance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->sceneObject()->name(), "PlatformInterface");
    EXPECT_EQ(PlatformInterface::Instance(), instance);
    EXPECT_EQ(SceneObject::find("PlatformInterface"), instance->sceneObject());

    std::string error;
    ASSERT_TRUE(engine->scenes().loadSceneImmediate("Next", &error)) << error;
    EXPECT_EQ(PlatformInterface::Instance(), instance) << "kept across scene loads";

    // A second copy takes its own object with it and leaves the first alone.
    SceneObject* other = SceneObject::create("Other");
    // Ref notices when the object is destroyed, which a raw pointer could not tell.
    Ref<SceneObject> otherRef = other;
    other->addComponent<PlatformInterface>();
    // The second copy does not vanish inside addComponent as far as the test relies on it; one
    // frame is run before looking.
    engine->step(0.02);
    EXPECT_FALSE(otherRef.alive());
    EXPECT_EQ(PlatformInterface::Instance(), instance);

    // Once the instance is gone, the next use makes a new one.
    engine->world().destroyImmediate(instance->sceneObject());
    PlatformInterface* again = PlatformInterface::Instance();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->sceneObject()->name(), "PlatformInterface");
    EXPECT_TRUE(log.errors().empty());
}

TEST_F(PlatformInterfaceTest, WithoutAnEngineThereIsNoInstance) {
    // TearDown resets the engine again, which does nothing on an empty unique_ptr.
    engine.reset();
    EXPECT_EQ(PlatformInterface::Instance(), nullptr);
    EXPECT_TRUE(log.contains(LogLevel::Error, "PlatformInterface.Instance"));
}

TEST_F(PlatformInterfaceTest, StaticCallsGoToTheAndroidRuntime) {
    ScriptedJavaBridge& java = android();
    // Three set-ups give three different ends: a method that answers, a class without the method,
    // and a method that throws. The fourth case, Missing, is a class that was never added.
    java.answer("com.example.Tools", "track", JavaValue());
    java.addClass("com.example.Empty");
    java.fail("com.example.Tools", "explode", "java.lang.IllegalStateException: no");
    struct Case {
        const char* className;
        const char* method;
        bool made;
        bool errorLogged;  // a reached class whose call went wrong is a fault worth an error
    } cases[] = {
        {"com.example.Tools", "track", true, false},
        {"com.example.Missing", "track", false, false},
        {"com.example.Empty", "track", false, true},
        {"com.example.Tools", "explode", false, true},
    };
    const JavaArgs args{JavaValue("level"), JavaValue(7), JavaValue(true)};
    for (const Case& c : cases) {
        // Log and recorded calls are emptied per case, or an error or call of the case before
        // would count for this one.
        log.clear();
        java.clearCalls();
        EXPECT_EQ(PlatformInterface::CallStaticFunc(c.className, c.method, args), c.made)
            << c.className << "." << c.method;
        EXPECT_EQ(!log.errors().empty(), c.errorLogged) << c.className << "." << c.method;
        if (!c.made) {
            EXPECT_TRUE(log.contains(std::string(c.className) + "." + c.method + " was not called"));
        }
        auto made = java.callsTo(c.className, c.method);
        if (c.made) {
            // Stops the test here if the call is absent, since made[0] would read past the end of
            // an empty list.
            ASSERT_EQ(made.size(), 1u);
            EXPECT_EQ(made[0].kind, JavaCallKind::CallStatic);
            EXPECT_EQ(made[0].args, args);
        }
    }
    // The failed calls must give back their handles as well, including the one that ended in an
    // exception.
    EXPECT_EQ(java.liveHandles(), 0u);
}

TEST_F(PlatformInterfaceTest, OnDesktopNoClassIsReachable) {
    // No scripted bridge is installed here, so the call meets the default one, which reaches no
    // class; the result is false without an error.
    EXPECT_FALSE(PlatformInterface::CallStaticFunc(AndroidInterface::kLangUtilsClass, "AddLang",
                                                   {JavaValue("_java_exit"), JavaValue("Quit?")}));
    EXPECT_TRUE(log.errors().empty()) << "the normal state on desktop is no fault";
}

TEST_F(PlatformInterfaceTest, MessagesFromTheAndroidSideAreTakenAndIgnored) {
    PlatformInterface* instance = PlatformInterface::Instance();
    ASSERT_NE(instance, nullptr);
    // As the application wires it: a message reaches the scene object of its name on the main thread.
    int handled = 0, refused = 0;
    JavaBridge::current().setMessageSink(
        [&](const std::string& object, const std::string& method, const std::string& argument) {
            SceneObject* target = SceneObject::find(object);
            // The condition covers the whole && expression, so a missing object counts as refused
            // just like an object that does not take the method.
            ++(target && target->sendMessage(method, argument) ? handled : refused);
        });
    JavaBridge::current().postMessage("PlatformInterface", "OnMessage", "resume");
    JavaBridge::current().postMessage("PlatformInterface", "OnPaySuccess", "order-1");
    // Posting only queues the messages; they are delivered here. The count is of messages
    // dispatched, so it is 2 although one was refused.
    EXPECT_EQ(JavaBridge::current().dispatchMessages(), 2u);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(refused, 1) << "only OnMessage is an entry of this object";
    instance->OnMessage("anything", "at all");
    EXPECT_EQ(PlatformInterface::Instance(), instance);
    // Neither the ignored message nor the refused one leaves a trace in the log.
    EXPECT_TRUE(log.entries().empty());
}

}  // namespace
}  // namespace fern::host
