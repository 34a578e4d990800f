/*
 * Answers every Java call with a failure result and keeps no state, so code written for Android
 * takes its fallback on a desktop. Calls that name a class report that class as not found; calls
 * on a handle report the handle as invalid.
 */
#include "engine/android/DesktopJavaBridge.h"

namespace fern {

namespace {

// The message carries the handle's number: handle 7 gives "invalid Java handle: #7".
JavaResult invalidHandle(JavaObject object) {
    return JavaResult::failure(JavaStatus::InvalidObject,
                               "invalid Java handle: #" + std::to_string(object.handle));
}

}  // namespace

JavaResult DesktopJavaBridge::doFindClass(const std::string& className) {
    return JavaResult::classNotFound(className);
}

JavaResult DesktopJavaBridge::doCallStatic(const std::string& className, const std::string&,
                                           const JavaArgs&) {
    return JavaResult::classNotFound(className);
}

JavaResult DesktopJavaBridge::doCallActivity(const std::string&, const JavaArgs&) {
    // The caller passes no class name here, so the failure names the class under which activity
    // methods are looked up.
    return JavaResult::classNotFound(kActivityClass);
}

JavaResult DesktopJavaBridge::doNewObject(const std::string& className, const JavaArgs&) {
    return JavaResult::classNotFound(className);
}

JavaResult DesktopJavaBridge::doCallMethod(JavaObject object, const std::string&, const JavaArgs&) {
    return invalidHandle(object);
}

JavaResult DesktopJavaBridge::doGetStaticField(const std::string& className, const std::string&) {
    return JavaResult::classNotFound(className);
}

JavaResult DesktopJavaBridge::doSetStaticField(const std::string& className, const std::string&,
                                               const JavaValue&) {
    return JavaResult::classNotFound(className);
}

JavaResult DesktopJavaBridge::doGetField(JavaObject object, const std::string&) {
    return invalidHandle(object);
}

JavaResult DesktopJavaBridge::doSetField(JavaObject object, const std::string&, const JavaValue&) {
    return invalidHandle(object);
}

JavaResult DesktopJavaBridge::doRelease(JavaObject handle) {
    // Releasing fails as well, because findClass and newObject give out no handle on this bridge.
    return invalidHandle(handle);
}

}  // namespace fern
