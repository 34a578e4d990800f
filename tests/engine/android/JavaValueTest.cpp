/*
 * Checks JavaValue, a holder for one value together with its Java type. The constructor argument
 * picks the type, describe() writes type and value as text, and readers such as asInt() convert
 * between numeric types or give a fallback. get<T>() is the strict counterpart and returns a
 * pointer only for the type that is stored.
 */
#include "engine/android/JavaValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace fern {
namespace {

TEST(JavaValue, KeepsTheJavaTypeOfWhatWasStored) {
    struct Case {
        JavaValue value;
        JavaType type;
        const char* description;
    };
    // The integer width decides between Int and Long, so the integers are given explicit types. 1
    // shifted left by 40 does not fit in 32 bits and must print in full as 1099511627776.
    const Case cases[] = {
        {JavaValue(), JavaType::Null, "null"},
        {JavaValue(nullptr), JavaType::Null, "null"},
        {JavaValue(true), JavaType::Bool, "boolean true"},
        {JavaValue(std::int32_t{-7}), JavaType::Int, "int -7"},
        {JavaValue(std::int64_t{1} << 40), JavaType::Long, "long 1099511627776"},
        {JavaValue(0.5f), JavaType::Float, "float 0.500000"},
        {JavaValue(2.25), JavaType::Double, "double 2.250000"},
        {JavaValue("abc"), JavaType::String, "string \"abc\""},
        {JavaValue(std::string("x")), JavaType::String, "string \"x\""},
        {JavaValue(JavaObject{3}), JavaType::Object, "object #3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.type(), c.type) << c.description;
        EXPECT_EQ(c.value.describe(), c.description);
    }
    // A char pointer is a string, never a boolean.
    const char* text = "yes";
    EXPECT_EQ(JavaValue(text).type(), JavaType::String);
    // A null char pointer still gives a string, the empty one, and not a null value.
    EXPECT_EQ(JavaValue(static_cast<const char*>(nullptr)), JavaValue(""));
}

TEST(JavaValue, LenientReaders) {
    EXPECT_EQ(JavaValue(std::int64_t{5'000'000'000}).asLong(), 5'000'000'000);
    EXPECT_EQ(JavaValue(std::int64_t{5'000'000'000}).asInt(), INT32_MAX);  // saturates
    EXPECT_EQ(JavaValue(std::int32_t{12}).asLong(), 12);
    // The fraction is cut off, not rounded.
    EXPECT_EQ(JavaValue(3.9).asInt(), 3);
    // NaN has no integer value, so the caller's fallback comes back.
    EXPECT_EQ(JavaValue(std::nan("")).asInt(-1), -1);
    // An out-of-range double gives the nearest limit; a plain cast of -1e30 to a 64-bit integer
    // would be undefined behaviour.
    EXPECT_EQ(JavaValue(-1e30).asLong(), INT64_MIN);
    EXPECT_DOUBLE_EQ(JavaValue(std::int32_t{4}).asDouble(), 4.0);
    EXPECT_EQ(JavaValue("7").asInt(99), 99);  // strings are not parsed
    EXPECT_EQ(JavaValue(std::int32_t{1}).asBool(true), true);
    EXPECT_EQ(JavaValue(std::int32_t{1}).asString("none"), "none");
    EXPECT_EQ(JavaValue("s").asObject(), JavaObject{});
    // get<T>() does not convert: a float asked for as a double gives null, although widening it
    // would lose nothing.
    ASSERT_NE(JavaValue(1.5f).get<float>(), nullptr);
    EXPECT_EQ(JavaValue(1.5f).get<double>(), nullptr);
    // Handle 0 counts as null even though the value was built from a JavaObject.
    EXPECT_TRUE(JavaValue(JavaObject{0}).isNull());
    EXPECT_FALSE(JavaValue(JavaObject{2}).isNull());
    EXPECT_NE(JavaValue(std::int32_t{1}), JavaValue(std::int64_t{1}));  // int and long differ
}

}  // namespace
}  // namespace fern
