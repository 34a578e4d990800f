/*
 * Checks ScriptedJavaBridge, which plays the Java side with prepared answers. A test first
 * registers classes, fields, answers and failures, then makes bridge calls. Each call returns a
 * JavaResult with a status and either a value or an error text, and is recorded in calls().
 * findClass and newObject give out handles that stay live until they are released.
 */
#include "engine/android/ScriptedJavaBridge.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace fern {
namespace {

TEST(ScriptedJavaBridge, AnswersStaticAndActivityCalls) {
    ScriptedJavaBridge java;
    java.answer("com.game.Device", "getCountry", "NZ");
    // An answer can be a fixed value or, as here, a function of the call's arguments: {2, 40}
    // gives the int 42.
    java.answer("com.game.Device", "add",
                [](const JavaArgs& args) { return JavaValue(args.at(0).asInt() + args.at(1).asInt()); });
    // callActivity looks its method up under kActivityClass, so answers for the activity are
    // registered with that class name.
    java.answer(JavaBridge::kActivityClass, "getPackageName", "com.fern.demo");

    EXPECT_EQ(java.callStatic("com.game.Device", "getCountry").value, JavaValue("NZ"));
    EXPECT_EQ(java.callStatic("com.game.Device", "add", {2, 40}).value, JavaValue(std::int32_t{42}));
    EXPECT_EQ(java.callActivity("getPackageName").value.asString(), "com.fern.demo");

    // The three bridge calls above are recorded, the answer() registrations are not. add refers
    // into that record, which is why clearCalls() comes after its last use.
    ASSERT_EQ(java.calls().size(), 3u);
    const JavaCall& add = java.calls()[1];
    EXPECT_EQ(add.kind, JavaCallKind::CallStatic);
    EXPECT_EQ(add.className, "com.game.Device");
    EXPECT_EQ(add.member, "add");
    EXPECT_EQ(add.args, (JavaArgs{2, 40}));
    EXPECT_EQ(java.calls()[2].kind, JavaCallKind::CallActivity);
    EXPECT_EQ(java.callsTo("com.game.Device", "getCountry").size(), 1u);
    java.clearCalls();
    EXPECT_TRUE(java.calls().empty());
}

TEST(ScriptedJavaBridge, ReportsWhatWasNotReachable) {
    ScriptedJavaBridge java;
    // Makes the class known without any members, which turns a failed call from ClassNotFound into
    // MemberNotFound.
    java.addClass("com.game.Empty");
    java.fail("com.game.Pay", "buy", "java.lang.IllegalStateException: not signed in");
    // With no exception text given, the error is put together from class and method:
    // "com.game.Pay.refund threw".
    java.fail("com.game.Pay", "refund", "");
    java.defineStaticField("com.game.Pay", "VERSION", 3);

    struct Case {
        JavaResult result;
        JavaStatus status;
        const char* error;
    };
    // The calls run while this array is built, in the order listed and before the first check. The
    // activity class has nothing registered in this test, so "finish" is reported as a missing
    // class, not a missing method. A null object and a handle that was never given out share one
    // status but have different error texts.
    const Case cases[] = {
        {java.callStatic("com.game.Missing", "x"), JavaStatus::ClassNotFound,
         "class not found: com.game.Missing"},
        {java.callStatic("com.game.Empty", "x"), JavaStatus::MemberNotFound,
         "method not found: com.game.Empty.x"},
        {java.callActivity("finish"), JavaStatus::ClassNotFound, "class not found: android.app.Activity"},
        {java.callStatic("com.game.Pay", "buy"), JavaStatus::JavaException,
         "java.lang.IllegalStateException: not signed in"},
        {java.callStatic("com.game.Pay", "refund"), JavaStatus::JavaException, "com.game.Pay.refund threw"},
        {java.getStaticField("com.game.Pay", "NAME"), JavaStatus::MemberNotFound,
         "field not found: com.game.Pay.NAME"},
        {java.setStaticField("com.game.Pay", "NAME", "x"), JavaStatus::MemberNotFound,
         "field not found: com.game.Pay.NAME"},
        {java.newObject("com.game.Missing"), JavaStatus::ClassNotFound, "class not found: com.game.Missing"},
        {java.callMethod(JavaObject{}, "x"), JavaStatus::InvalidObject, "null Java object"},
        {java.getField(JavaObject{77}, "x"), JavaStatus::InvalidObject, "invalid Java handle: #77"},
        {java.release(JavaObject{77}), JavaStatus::InvalidObject, "invalid Java handle: #77"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.result.ok()) << c.error;
        EXPECT_FALSE(static_cast<bool>(c.result)) << c.error;
        EXPECT_EQ(c.result.status, c.status) << c.error;
        EXPECT_EQ(c.result.error, c.error);
    }
    // Failed calls are recorded too.
    EXPECT_EQ(java.calls().size(), std::size(cases));
}

TEST(ScriptedJavaBridge, ObjectsFieldsAndHandles) {
    ScriptedJavaBridge java;
    // The value given here is what the field holds in each newly made object. Such registrations
    // also make the class known, so findClass and newObject work below without addClass.
    java.defineField("com.game.Session", "token", JavaValue());
    java.defineField("com.game.Session", "expiresAtMillis", std::int64_t{0});
    java.answer("com.game.Session", "isValid", true);
    // Too large for 32 bits, so a long cut down to an int on the way would show up in the reads
    // below.
    java.defineStaticField("com.game.Session", "MAX_AGE", std::int64_t{86'400'000'000});

    JavaResult cls = java.findClass("com.game.Session");
    ASSERT_TRUE(cls.ok());
    // No constructor is scripted for the class, yet newObject succeeds and accepts arguments.
    JavaResult made = java.newObject("com.game.Session", {"user-1"});
    ASSERT_TRUE(made.ok());
    JavaObject session = made.value.asObject();
    ASSERT_FALSE(session.isNull());
    EXPECT_NE(session, cls.value.asObject());
    // One handle for the class and one for the object. Class handles count as live too and need
    // their own release.
    EXPECT_EQ(java.liveHandles(), 2u);

    // 64-bit values survive both ways.
    const std::int64_t expiry = 1'700'000'000'123;
    EXPECT_TRUE(java.setField(session, "expiresAtMillis", expiry).ok());
    EXPECT_EQ(java.getField(session, "expiresAtMillis").value, JavaValue(expiry));
    EXPECT_TRUE(java.getField(session, "token").value.isNull());
    EXPECT_EQ(java.getStaticField("com.game.Session", "MAX_AGE").value.asLong(), 86'400'000'000);
    EXPECT_TRUE(java.setStaticField("com.game.Session", "MAX_AGE", std::int64_t{-1}).ok());
    EXPECT_EQ(java.getStaticField("com.game.Session", "MAX_AGE").value.asLong(), -1);
    EXPECT_EQ(java.getField(session, "missing").error, "field not found: com.game.Session.missing");
    EXPECT_TRUE(java.callMethod(session, "isValid").value.asBool());

    // Each object has its own fields.
    JavaObject other = java.newObject("com.game.Session").value.asObject();
    // The write to session did not touch the starting value, so a fresh object still reads 0.
    EXPECT_EQ(java.getField(other, "expiresAtMillis").value.asLong(), 0);

    // Class handles are not objects.
    EXPECT_EQ(java.callMethod(cls.value.asObject(), "isValid").status, JavaStatus::InvalidObject);

    EXPECT_TRUE(java.release(session).ok());
    EXPECT_EQ(java.release(session).status, JavaStatus::InvalidObject);  // only once
    EXPECT_EQ(java.callMethod(session, "isValid").status, JavaStatus::InvalidObject);
    EXPECT_TRUE(java.release(cls.value.asObject()).ok());
    EXPECT_TRUE(java.release(other).ok());
    // The class, session and other make three handles, and three releases succeeded. The refused
    // second release of session must not have changed the count.
    EXPECT_EQ(java.liveHandles(), 0u);

    // The records are picked by class and member name, so accesses to the field on different
    // objects land in one list. They also outlive the handles: session is released by now but can
    // still be compared with the recorded object.
    auto writes = java.callsTo("com.game.Session", "expiresAtMillis");
    ASSERT_EQ(writes.size(), 3u);  // set, get, and the fresh object's get
    EXPECT_EQ(writes[0].kind, JavaCallKind::SetField);
    EXPECT_EQ(writes[0].args, (JavaArgs{expiry}));
    EXPECT_EQ(writes[0].object, session);
    EXPECT_EQ(writes[1].kind, JavaCallKind::GetField);
}

TEST(ScriptedJavaBridge, HandlerMayReplaceItself) {
    ScriptedJavaBridge java;
    int calls = 0;
    // The handler overwrites its own entry while it runs and returns only afterwards, so the
    // bridge has to keep the running function alive through the replacement. The new answer
    // applies from the next call on: "first", then "second", with calls staying at 1.
    java.answer("a.B", "next", [&](const JavaArgs&) {
        ++calls;
        java.answer("a.B", "next", "second");
        return JavaValue("first");
    });
    EXPECT_EQ(java.callStatic("a.B", "next").value, JavaValue("first"));
    EXPECT_EQ(java.callStatic("a.B", "next").value, JavaValue("second"));
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace fern
