#pragma once

#include <string>
#include <utility>

#include "engine/android/JavaValue.h"

namespace fern {

enum class JavaStatus {
    Ok,
    ClassNotFound,   // no such class on the Java side (always so on desktop)
    MemberNotFound,  // the class exists but not the method or field
    InvalidObject,   // a null, released or unknown handle
    JavaException,   // the call was made and Java threw
};

// The outcome of one bridge call. Callers check ok() and take their fallback otherwise; error says why.
struct JavaResult {
    JavaStatus status = JavaStatus::Ok;
    JavaValue value;
    std::string error;

    bool ok() const { return status == JavaStatus::Ok; }
    explicit operator bool() const { return ok(); }

    static JavaResult success(JavaValue v = {}) { return {JavaStatus::Ok, std::move(v), {}}; }
    static JavaResult failure(JavaStatus status, std::string error) { return {status, {}, std::move(error)}; }
    static JavaResult classNotFound(const std::string& className) {
        return failure(JavaStatus::ClassNotFound, "class not found: " + className);
    }
};

}  // namespace fern
