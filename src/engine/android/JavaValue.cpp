/*
 * Reads a JavaValue as whatever type the caller wants and prints it for logs. Each reader tries
 * the exact type first, then the other numeric types where it converts at all, and ends with the
 * fallback. Conversions to a narrower integer or from floating point go through saturate, so they
 * clamp instead of wrapping.
 */
#include "engine/android/JavaValue.h"

#include <cmath>
#include <limits>

namespace fern {

namespace {

// Double to integer without undefined behaviour: NaN gives the fallback, out-of-range values saturate.
template <class Int>
Int saturate(double d, Int fallback) {
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(d)) return fallback;
    // For 64 bits the maximum rounds up to 2^63 as a double, so the test needs >=: a value of
    // exactly 2^63 must be caught before the cast.
    if (d >= static_cast<double>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
    if (d <= static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
    // The cast drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<Int>(d);
}

}  // namespace

const char* javaTypeName(JavaType type) {
    switch (type) {
        case JavaType::Null:
            return "null";
        case JavaType::Bool:
            return "boolean";
        case JavaType::Int:
            return "int";
        case JavaType::Long:
            return "long";
        case JavaType::Float:
            return "float";
        case JavaType::Double:
            return "double";
        case JavaType::String:
            return "string";
        case JavaType::Object:
            return "object";
    }
    return "?";
}

bool JavaValue::asBool(bool fallback) const {
    // Numbers are not read as booleans: an int 1 gives the fallback.
    if (auto b = get<bool>()) return *b;
    return fallback;
}

std::int32_t JavaValue::asInt(std::int32_t fallback) const {
    if (auto i = get<std::int32_t>()) return *i;
    if (auto l = get<std::int64_t>()) {
        // A long of 5000000000 becomes 2147483647. Rounding in the double only affects values far
        // outside the int range, which clamp anyway.
        return saturate<std::int32_t>(static_cast<double>(*l), fallback);
    }
    if (auto f = get<float>()) return saturate<std::int32_t>(*f, fallback);
    if (auto d = get<double>()) return saturate<std::int32_t>(*d, fallback);
    return fallback;
}

std::int64_t JavaValue::asLong(std::int64_t fallback) const {
    if (auto l = get<std::int64_t>()) return *l;
    if (auto i = get<std::int32_t>()) return *i;
    if (auto f = get<float>()) return saturate<std::int64_t>(*f, fallback);
    if (auto d = get<double>()) return saturate<std::int64_t>(*d, fallback);
    return fallback;
}

double JavaValue::asDouble(double fallback) const {
    if (auto d = get<double>()) return *d;
    if (auto f = get<float>()) return *f;
    if (auto i = get<std::int32_t>()) return *i;
    // Longs beyond 2^53 may lose their lowest digits here.
    if (auto l = get<std::int64_t>()) return static_cast<double>(*l);
    return fallback;
}

std::string JavaValue::asString(const std::string& fallback) const {
    if (auto s = get<std::string>()) return *s;
    return fallback;
}

JavaObject JavaValue::asObject() const {
    if (auto o = get<JavaObject>()) return *o;
    return {};
}

std::string JavaValue::describe() const {
    std::string name = javaTypeName(type());
    switch (type()) {
        case JavaType::Null:
            return name;
        case JavaType::Bool:
            return name + (asBool() ? " true" : " false");
        case JavaType::Int:
        case JavaType::Long:
            // asLong reads both widths without loss.
            return name + " " + std::to_string(asLong());
        case JavaType::Float:
        case JavaType::Double:
            return name + " " + std::to_string(asDouble());
        case JavaType::String:
            return name + " \"" + asString() + "\"";
        case JavaType::Object:
            return name + " #" + std::to_string(asObject().handle);
    }
    return name;
}

}  // namespace fern
