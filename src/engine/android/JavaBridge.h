#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/android/JavaResult.h"
#include "engine/android/JavaValue.h"

namespace fern {

// The engine's gateway to the Android Java side, by class and member name. Every call answers with a
// JavaResult that says whether the class and member were reachable; callers take their fallback when not.
// Calls are made on the main thread. Java talks back with messages (target scene object, method, one string
// argument) that may arrive on any thread and are handed to the sink on the main thread by
// dispatchMessages().
class JavaBridge {
public:
    using MessageSink =
        std::function<void(const std::string& object, const std::string& method, const std::string& arg)>;

    // The class name under which the current activity's methods are looked up.
    static constexpr const char* kActivityClass = "android.app.Activity";
    // Messages held while no sink is wired; older ones are dropped beyond this.
    static constexpr std::size_t kMaxPendingMessages = 1024;

    JavaBridge() = default;
    JavaBridge(const JavaBridge&) = delete;
    JavaBridge& operator=(const JavaBridge&) = delete;
    virtual ~JavaBridge() = default;

    // The process-wide bridge: a DesktopJavaBridge unless another one was set. setCurrent(nullptr) restores
    // the desktop bridge; the previous bridge is returned so tests can put it back.
    static JavaBridge& current();
    static std::shared_ptr<JavaBridge> setCurrent(std::shared_ptr<JavaBridge> bridge);

    // A class handle, to be given back through release().
    JavaResult findClass(const std::string& className) { return doFindClass(className); }
    JavaResult callStatic(const std::string& className, const std::string& method,
                          const JavaArgs& args = {}) {
        return doCallStatic(className, method, args);
    }
    JavaResult callActivity(const std::string& method, const JavaArgs& args = {}) {
        return doCallActivity(method, args);
    }
    // An object handle, to be given back through release().
    JavaResult newObject(const std::string& className, const JavaArgs& args = {}) {
        return doNewObject(className, args);
    }
    JavaResult callMethod(JavaObject object, const std::string& method, const JavaArgs& args = {}) {
        return doCallMethod(object, method, args);
    }
    JavaResult getStaticField(const std::string& className, const std::string& field) {
        return doGetStaticField(className, field);
    }
    JavaResult setStaticField(const std::string& className, const std::string& field,
                              const JavaValue& value) {
        return doSetStaticField(className, field, value);
    }
    JavaResult getField(JavaObject object, const std::string& field) { return doGetField(object, field); }
    JavaResult setField(JavaObject object, const std::string& field, const JavaValue& value) {
        return doSetField(object, field, value);
    }
    // Lets go of a class or object handle; a handle is released once.
    JavaResult release(JavaObject handle) { return doRelease(handle); }

    // Messages from Java. postMessage is safe from any thread.
    void setMessageSink(MessageSink sink);
    void postMessage(std::string object, std::string method, std::string arg);
    // Hands every pending message to the sink in arrival order; returns how many were delivered. Without a
    // sink the messages wait for one.
    std::size_t dispatchMessages();
    std::size_t pendingMessages() const;

protected:
    virtual JavaResult doFindClass(const std::string& className) = 0;
    virtual JavaResult doCallStatic(const std::string& className, const std::string& method,
                                    const JavaArgs& args) = 0;
    virtual JavaResult doCallActivity(const std::string& method, const JavaArgs& args) = 0;
    virtual JavaResult doNewObject(const std::string& className, const JavaArgs& args) = 0;
    virtual JavaResult doCallMethod(JavaObject object, const std::string& method, const JavaArgs& args) = 0;
    virtual JavaResult doGetStaticField(const std::string& className, const std::string& field) = 0;
    virtual JavaResult doSetStaticField(const std::string& className, const std::string& field,
                                        const JavaValue& value) = 0;
    virtual JavaResult doGetField(JavaObject object, const std::string& field) = 0;
    virtual JavaResult doSetField(JavaObject object, const std::string& field, const JavaValue& value) = 0;
    virtual JavaResult doRelease(JavaObject handle) = 0;

private:
    struct Message {
        std::string object;
        std::string method;
        std::string arg;
    };

    mutable std::mutex mutex_;
    std::deque<Message> pending_;
    MessageSink sink_;
};

}  // namespace fern
