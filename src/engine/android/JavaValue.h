#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace fern {

// A handle to a Java class or object held by the bridge. 0 is Java's null.
struct JavaObject {
    std::int64_t handle = 0;

    constexpr bool isNull() const { return handle == 0; }
    friend constexpr bool operator==(JavaObject, JavaObject) = default;
};

enum class JavaType { Null, Bool, Int, Long, Float, Double, String, Object };

const char* javaTypeName(JavaType type);

// A value crossing between the engine and Java: the primitive types the game uses, strings and handles.
// Integer widths are kept apart because Java overloads and fields are typed (int vs long).
class JavaValue {
public:
    JavaValue() = default;
    JavaValue(std::nullptr_t) {}
    // Only a real bool: pointers and other scalars must not silently become booleans.
    template <class T>
    requires std::same_as<T, bool> JavaValue(T b) : value_(b) {}
    JavaValue(std::int32_t i) : value_(i) {}
    JavaValue(std::int64_t l) : value_(l) {}
    JavaValue(float f) : value_(f) {}
    JavaValue(double d) : value_(d) {}
    JavaValue(std::string s) : value_(std::move(s)) {}
    JavaValue(const char* s) : value_(std::string(s ? s : "")) {}
    JavaValue(JavaObject o) : value_(o) {}

    JavaType type() const { return static_cast<JavaType>(value_.index()); }
    bool isNull() const {
        return type() == JavaType::Null || (type() == JavaType::Object && asObject().isNull());
    }

    // The value when it has exactly this type, else nullptr.
    template <class T>
    const T* get() const {
        return std::get_if<T>(&value_);
    }

    // Lenient readers for callers that only need a usable value: numbers convert between each other, anything
    // else yields the fallback.
    bool asBool(bool fallback = false) const;
    std::int32_t asInt(std::int32_t fallback = 0) const;
    std::int64_t asLong(std::int64_t fallback = 0) const;
    double asDouble(double fallback = 0.0) const;
    std::string asString(const std::string& fallback = {}) const;
    JavaObject asObject() const;

    // Readable form for logs and test failures, e.g. `long 5`, `string "a"`.
    std::string describe() const;

    friend bool operator==(const JavaValue&, const JavaValue&) = default;

private:
    std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string, JavaObject>
        value_;
};

using JavaArgs = std::vector<JavaValue>;

}  // namespace fern
