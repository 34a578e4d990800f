#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/android/JavaBridge.h"

namespace fern {

enum class JavaCallKind {
    FindClass,
    CallStatic,
    CallActivity,
    NewObject,
    CallMethod,
    GetStaticField,
    SetStaticField,
    GetField,
    SetField,
    Release
};

const char* javaCallKindName(JavaCallKind kind);

// One call the engine made through the bridge, as the test double saw it.
struct JavaCall {
    JavaCallKind kind;
    std::string className;  // for handle calls, the class of the object (empty when the handle is unknown)
    std::string member;     // method or field name; empty for FindClass, NewObject and Release
    JavaArgs args;          // for field writes, the written value
    JavaObject object;      // the handle of handle calls
};

// The Java side of tests. A class is reachable once anything is registered for it; methods answer with a
// value, a function of the arguments, or a Java exception; fields hold values. Every call is recorded.
// Activity methods are registered under JavaBridge::kActivityClass.
class ScriptedJavaBridge : public JavaBridge {
public:
    using Handler = std::function<JavaValue(const JavaArgs& args)>;

    // Reachable with no members (calls then report "method not found").
    void addClass(const std::string& className);
    void answer(const std::string& className, const std::string& method, JavaValue value);
    void answer(const std::string& className, const std::string& method, Handler handler);
    // The method exists but throws: calls report JavaException with this text.
    void fail(const std::string& className, const std::string& method, std::string error);
    // Declares a static field with its value.
    void defineStaticField(const std::string& className, const std::string& field, JavaValue value);
    // Declares an instance field that every new object of the class starts with.
    void defineField(const std::string& className, const std::string& field, JavaValue initial);

    const std::vector<JavaCall>& calls() const { return calls_; }
    std::vector<JavaCall> callsTo(const std::string& className, const std::string& member) const;
    void clearCalls() { calls_.clear(); }
    // Class and object handles handed out and not yet released.
    std::size_t liveHandles() const { return handles_.size(); }

protected:
    JavaResult doFindClass(const std::string& className) override;
    JavaResult doCallStatic(const std::string& className, const std::string& method,
                            const JavaArgs& args) override;
    JavaResult doCallActivity(const std::string& method, const JavaArgs& args) override;
    JavaResult doNewObject(const std::string& className, const JavaArgs& args) override;
    JavaResult doCallMethod(JavaObject object, const std::string& method, const JavaArgs& args) override;
    JavaResult doGetStaticField(const std::string& className, const std::string& field) override;
    JavaResult doSetStaticField(const std::string& className, const std::string& field,
                                const JavaValue& value) override;
    JavaResult doGetField(JavaObject object, const std::string& field) override;
    JavaResult doSetField(JavaObject object, const std::string& field, const JavaValue& value) override;
    JavaResult doRelease(JavaObject handle) override;

private:
    struct Method {
        Handler handler;  // empty when the method throws
        std::string error;
    };
    struct ClassInfo {
        std::map<std::string, Method> methods;
        std::map<std::string, JavaValue> staticFields;
        std::map<std::string, JavaValue> fieldDefaults;
    };
    struct Handle {
        std::string className;
        bool isObject = false;
        std::map<std::string, JavaValue> fields;
    };

    JavaResult invoke(const std::string& className, const std::string& method, const JavaArgs& args);
    // The live object behind a handle, or nullptr with the error already in `failure`.
    Handle* object(JavaObject handle, JavaResult& failure);
    JavaObject newHandle(Handle h);
    void record(JavaCallKind kind, std::string className, std::string member, JavaArgs args = {},
                JavaObject object = {});

    std::map<std::string, ClassInfo> classes_;
    std::map<std::int64_t, Handle> handles_;
    std::int64_t nextHandle_ = 1;
    std::vector<JavaCall> calls_;
};

}  // namespace fern
