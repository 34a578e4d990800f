/*
 * Plays the Java side from tables, so engine code can run against scripted answers without a Java
 * machine. Set-up methods fill classes_, and the do... overrides answer from it, each recording
 * its call before it can fail. Objects and classes are handed out as numbered handles kept in
 * handles_ until they are released. Method calls of the three kinds, static, activity and object,
 * all end in invoke, which picks the answer by class and method name.
 */
#include "engine/android/ScriptedJavaBridge.h"

namespace fern {

const char* javaCallKindName(JavaCallKind kind) {
    switch (kind) {
        case JavaCallKind::FindClass:
            return "findClass";
        case JavaCallKind::CallStatic:
            return "callStatic";
        case JavaCallKind::CallActivity:
            return "callActivity";
        case JavaCallKind::NewObject:
            return "newObject";
        case JavaCallKind::CallMethod:
            return "callMethod";
        case JavaCallKind::GetStaticField:
            return "getStaticField";
        case JavaCallKind::SetStaticField:
            return "setStaticField";
        case JavaCallKind::GetField:
            return "getField";
        case JavaCallKind::SetField:
            return "setField";
        case JavaCallKind::Release:
            return "release";
    }
    return "?";
}

void ScriptedJavaBridge::addClass(const std::string& className) {
    // Indexing creates an empty entry for a new class and leaves the members of a known one as
    // they are.
    classes_[className];
}

void ScriptedJavaBridge::answer(const std::string& className, const std::string& method, JavaValue value) {
    // The value is wrapped in a handler that ignores its arguments, so a fixed answer and a
    // computed one take the same path through invoke.
    answer(className, method, [value = std::move(value)](const JavaArgs&) { return value; });
}

void ScriptedJavaBridge::answer(const std::string& className, const std::string& method, Handler handler) {
    // The whole entry is replaced, so an earlier fail() for this method no longer applies. There
    // is one entry per name: Java overloads share it, and a handler has to tell them apart by the
    // arguments.
    classes_[className].methods[method] = Method{std::move(handler), {}};
}

void ScriptedJavaBridge::fail(const std::string& className, const std::string& method, std::string error) {
    // The empty handler is what marks the method as throwing. A later answer() for the same name
    // makes it work again.
    classes_[className].methods[method] = Method{{}, std::move(error)};
}

void ScriptedJavaBridge::defineStaticField(const std::string& className, const std::string& field,
                                           JavaValue value) {
    classes_[className].staticFields[field] = std::move(value);
}

void ScriptedJavaBridge::defineField(const std::string& className, const std::string& field,
                                     JavaValue initial) {
    // Objects copy these defaults when they are created, so a field declared now does not appear
    // on objects that already exist.
    classes_[className].fieldDefaults[field] = std::move(initial);
}

std::vector<JavaCall> ScriptedJavaBridge::callsTo(const std::string& className,
                                                  const std::string& member) const {
    // The calls are copied in the order they were made. Calls through an unknown handle were
    // recorded with an empty class name, so they are found only by asking for that.
    std::vector<JavaCall> out;
    for (const JavaCall& c : calls_) {
        if (c.className == className && c.member == member) out.push_back(c);
    }
    return out;
}

void ScriptedJavaBridge::record(JavaCallKind kind, std::string className, std::string member, JavaArgs args,
                                JavaObject object) {
    calls_.push_back({kind, std::move(className), std::move(member), std::move(args), object});
}

JavaResult ScriptedJavaBridge::invoke(const std::string& className, const std::string& method,
                                      const JavaArgs& args) {
    // Failures are told apart in steps: an unregistered class, then an unregistered method, then a
    // method that throws. A class known only through a field gives "method not found", not "class
    // not found".
    auto cls = classes_.find(className);
    if (cls == classes_.end()) return JavaResult::classNotFound(className);
    auto m = cls->second.methods.find(method);
    if (m == cls->second.methods.end()) {
        return JavaResult::failure(JavaStatus::MemberNotFound,
                                   "method not found: " + className + "." + method);
    }
    if (!m->second.handler) {
        const std::string& error = m->second.error;
        // With no text given, the error is built from the names, as in "Foo.bar threw".
        return JavaResult::failure(JavaStatus::JavaException,
                                   error.empty() ? className + "." + method + " threw" : error);
    }
    // A copy, so a handler may re-register its own method while it runs.
    Handler handler = m->second.handler;
    return JavaResult::success(handler(args));
}

ScriptedJavaBridge::Handle* ScriptedJavaBridge::object(JavaObject handle, JavaResult& failure) {
    auto it = handles_.find(handle.handle);
    // Handle 0 is never in the map, because numbering starts at 1; testing for null separately
    // only gives it its own message. Handles from doFindClass are refused too, since they stand
    // for a class and have no fields.
    if (handle.isNull() || it == handles_.end() || !it->second.isObject) {
        failure =
            JavaResult::failure(JavaStatus::InvalidObject,
                                handle.isNull() ? std::string("null Java object")
                                                : "invalid Java handle: #" + std::to_string(handle.handle));
        return nullptr;
    }
    // The pointer holds until this handle is released: adding other handles does not move entries
    // of a std::map.
    return &it->second;
}

JavaObject ScriptedJavaBridge::newHandle(Handle h) {
    // Numbers only go up and are not reused, so a released handle stays invalid instead of naming
    // a newer object.
    JavaObject out{nextHandle_++};
    handles_.emplace(out.handle, std::move(h));
    return out;
}

JavaResult ScriptedJavaBridge::doFindClass(const std::string& className) {
    record(JavaCallKind::FindClass, className, {});
    if (!classes_.count(className)) return JavaResult::classNotFound(className);
    // Each successful lookup gives a new handle, even for the same class. Finding one class twice
    // adds two to liveHandles(), and both need a release.
    return JavaResult::success(newHandle({className, false, {}}));
}

JavaResult ScriptedJavaBridge::doCallStatic(const std::string& className, const std::string& method,
                                            const JavaArgs& args) {
    record(JavaCallKind::CallStatic, className, method, args);
    return invoke(className, method, args);
}

JavaResult ScriptedJavaBridge::doCallActivity(const std::string& method, const JavaArgs& args) {
    // The activity is an ordinary scripted class under a fixed name, so its calls are recorded and
    // answered like static ones.
    record(JavaCallKind::CallActivity, kActivityClass, method, args);
    return invoke(kActivityClass, method, args);
}

JavaResult ScriptedJavaBridge::doNewObject(const std::string& className, const JavaArgs& args) {
    record(JavaCallKind::NewObject, className, {}, args);
    auto cls = classes_.find(className);
    if (cls == classes_.end()) return JavaResult::classNotFound(className);
    // The object gets its own copy of the defaults, so writing a field on one object does not
    // change the class or other objects. Constructor arguments are recorded but have no effect on
    // the fields.
    return JavaResult::success(newHandle({className, true, cls->second.fieldDefaults}));
}

JavaResult ScriptedJavaBridge::doCallMethod(JavaObject handle, const std::string& method,
                                            const JavaArgs& args) {
    // The handle is looked up before recording to learn the class name, and again in object() to
    // check it. A call through a bad handle is thus still recorded, with an empty class name if
    // the handle is unknown.
    auto it = handles_.find(handle.handle);
    record(JavaCallKind::CallMethod, it != handles_.end() ? it->second.className : std::string(), method,
           args, handle);
    JavaResult failure;
    Handle* h = object(handle, failure);
    if (!h) return failure;
    // Methods are sought only in the object's own class; there is no search through parent
    // classes.
    return invoke(h->className, method, args);
}

JavaResult ScriptedJavaBridge::doGetStaticField(const std::string& className, const std::string& field) {
    record(JavaCallKind::GetStaticField, className, field);
    auto cls = classes_.find(className);
    if (cls == classes_.end()) return JavaResult::classNotFound(className);
    auto f = cls->second.staticFields.find(field);
    if (f == cls->second.staticFields.end()) {
        return JavaResult::failure(JavaStatus::MemberNotFound, "field not found: " + className + "." + field);
    }
    // The caller gets a copy, so changing it does not alter the stored field.
    return JavaResult::success(f->second);
}

JavaResult ScriptedJavaBridge::doSetStaticField(const std::string& className, const std::string& field,
                                                const JavaValue& value) {
    record(JavaCallKind::SetStaticField, className, field, {value});
    auto cls = classes_.find(className);
    if (cls == classes_.end()) return JavaResult::classNotFound(className);
    auto f = cls->second.staticFields.find(field);
    // Writing does not declare a field: it must have come from defineStaticField, so a misspelt
    // name fails here instead of creating a new entry.
    if (f == cls->second.staticFields.end()) {
        return JavaResult::failure(JavaStatus::MemberNotFound, "field not found: " + className + "." + field);
    }
    // The new value may have another type than the old one; the types are not compared.
    f->second = value;
    return JavaResult::success();
}

JavaResult ScriptedJavaBridge::doGetField(JavaObject handle, const std::string& field) {
    auto it = handles_.find(handle.handle);
    record(JavaCallKind::GetField, it != handles_.end() ? it->second.className : std::string(), field, {},
           handle);
    JavaResult failure;
    Handle* h = object(handle, failure);
    if (!h) return failure;
    // The object's own fields are read, not the class defaults, so earlier writes through this
    // handle are seen.
    auto f = h->fields.find(field);
    if (f == h->fields.end()) {
        return JavaResult::failure(JavaStatus::MemberNotFound,
                                   "field not found: " + h->className + "." + field);
    }
    return JavaResult::success(f->second);
}

JavaResult ScriptedJavaBridge::doSetField(JavaObject handle, const std::string& field,
                                          const JavaValue& value) {
    auto it = handles_.find(handle.handle);
    record(JavaCallKind::SetField, it != handles_.end() ? it->second.className : std::string(), field,
           {value}, handle);
    JavaResult failure;
    Handle* h = object(handle, failure);
    if (!h) return failure;
    // Only fields the object was created with can be written.
    auto f = h->fields.find(field);
    if (f == h->fields.end()) {
        return JavaResult::failure(JavaStatus::MemberNotFound,
                                   "field not found: " + h->className + "." + field);
    }
    f->second = value;
    return JavaResult::success();
}

JavaResult ScriptedJavaBridge::doRelease(JavaObject handle) {
    auto it = handles_.find(handle.handle);
    record(JavaCallKind::Release, it != handles_.end() ? it->second.className : std::string(), {}, {},
           handle);
    // Class handles are accepted here as well as object handles, so object() is not used.
    // Releasing a handle twice, or releasing null, gives InvalidObject.
    if (it == handles_.end()) {
        return JavaResult::failure(JavaStatus::InvalidObject,
                                   "invalid Java handle: #" + std::to_string(handle.handle));
    }
    // The field values go with the entry, and liveHandles() drops by one.
    handles_.erase(it);
    return JavaResult::success();
}

}  // namespace fern
