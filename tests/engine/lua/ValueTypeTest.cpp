/*
 * Checks the math value types as scripts see them: operators, members, static values, conversion
 * to C++ and error messages. Most checks evaluate a Lua expression, either to true or to a C++
 * value that is compared directly. The bindings are registered before each test, because gtest
 * builds a new fixture for each one.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/lua/Class.h"
#include "engine/lua/EngineBindings.h"
#include "support/LuaChunks.h"

namespace fern::lua::test {
namespace {

class ValueTypeTest : public LuaTest {
protected:
    void SetUp() override { registerMathBindings(L); }
};

// Some cases fix defaults and limits: an omitted z is 0, an omitted alpha is 1, and a Rect does
// not contain its far edge, so x = 10 is outside a width of 10. Colours are not clamped, so red
// plus green has an alpha of 2. Others fix the axes: right cross up is forward, and 90 degrees
// about y turns forward into right. Rotations are compared with a tolerance, because their results
// are rounded.
TEST_F(ValueTypeTest, ArithmeticAndMembersFromScripts) {
    // Every case is a Lua expression that must be true.
    const char* cases[] = {
        "Vector3.new(1, 2, 3) + Vector3.one == Vector3.new(2, 3, 4)",
        "Vector3.new(1, 2, 3) - Vector3.new(1, 1, 1) == Vector3.new(0, 1, 2)",
        "Vector3.new(1, 2, 3) * 2 == Vector3.new(2, 4, 6)",
        "2 * Vector3.new(1, 2, 3) == Vector3.new(2, 4, 6)",
        "Vector3.new(2, 4, 6) / 2 == Vector3.new(1, 2, 3)",
        "-Vector3.new(1, -2, 3) == Vector3.new(-1, 2, -3)",
        "Vector3.new(1, 2, 3) ~= Vector3.new(1, 2, 4)",
        "Vector3.new(3, 4, 0).magnitude == 5",
        "Vector3.new(0, 0, 5).normalized == Vector3.forward",
        "Vector3.Distance(Vector3.zero, Vector3.new(0, 3, 4)) == 5",
        "Vector3.new(1, 2).z == 0",
        "Vector3.Dot(Vector3.right, Vector3.up) == 0",
        "Vector3.Cross(Vector3.right, Vector3.up) == Vector3.forward",
        "tostring(Vector3.new(1, 2.5, -3)) == '(1.00, 2.50, -3.00)'",
        "Vector2.new(1, 2) + Vector2.one == Vector2.new(2, 3)",
        "Vector2.new(3, 4).magnitude == 5",
        "Vector4.new(1, 2, 3, 4).w == 4",
        "Color.new(1, 0, 0) == Color.red and Color.new(1, 0, 0).a == 1",
        "Color.white * 0.5 == Color.new(0.5, 0.5, 0.5, 0.5)",
        "Color.red + Color.green == Color.new(1, 1, 0, 2)",
        "Rect.new(0, 0, 10, 20):Contains(Vector2.new(5, 5))",
        "not Rect.new(0, 0, 10, 20):Contains(Vector2.new(10, 5))",
        "Rect.new(1, 2, 3, 4).xMax == 4 and Rect.new(1, 2, 3, 4).center == Vector2.new(2.5, 4)",
        "Quaternion.identity * Vector3.forward == Vector3.forward",
        "Vector3.Distance(Quaternion.Euler(0, 90, 0) * Vector3.forward, Vector3.right) < 1e-5",
        "Vector3.Distance(Quaternion.Euler(Vector3.new(90, 0, 0)) * Vector3.forward, Vector3.down) < 1e-5",
        "Quaternion.Angle(Quaternion.Euler(0, 30, 0), Quaternion.Euler(0, 90, 0)) > 59.9",
        ("Matrix4x4.TRS(Vector3.new(1, 2, 3), Quaternion.identity, Vector3.one):MultiplyPoint(Vector3.zero) =="
         " Vector3.new(1, 2, 3)"),
    };
    for (const char* code : cases)
        EXPECT_TRUE(eval<bool>(code)) << code;
}

TEST_F(ValueTypeTest, FieldsAreWritableAndStaticsAreFreshCopies) {
    // If Vector3.zero were one shared object, writing v.x would change it, and w.x would read 7
    // instead of 0.
    run("v = Vector3.zero; v.x = 7; w = Vector3.zero");
    EXPECT_EQ(eval<float>("v.x"), 7.0f);
    EXPECT_EQ(eval<float>("w.x"), 0.0f);
    run("c = Color.new(); c.g = 0.25");
    // With no arguments the colour starts as opaque black, so only green differs from (0, 0, 0,
    // 1).
    EXPECT_EQ(eval<Color>("c"), Color(0, 0.25f, 0, 1));
}

TEST_F(ValueTypeTest, ValuesCrossIntoCppByCopy) {
    EXPECT_EQ(eval<Vector3>("Vector3.new(1, 2, 3)"), Vector3(1, 2, 3));
    // push leaves the value on the stack and lua_setglobal pops it, so the stack is level again.
    Stack<Quaternion>::push(L, Quaternion::euler(0, 90, 0));
    lua_setglobal(L, "q");
    EXPECT_TRUE(approxEqual(eval<Vector3>("q * Vector3.forward"), Vector3::right()));
    EXPECT_EQ(errorOf("local d = Vector3.Distance(Vector2.one, Vector3.one)"),
              "test:1: bad argument #1 to 'Vector3.Distance' (Vector3 expected, got Vector2)");
    // A vector can be multiplied by a number on either side, but there is no product of two
    // vectors. The message names both operand types.
    EXPECT_EQ(errorOf("local v = Vector3.one * Vector3.one"),
              "test:1: no overload of 'Vector3.__mul' takes (Vector3, Vector3)");
    // Rows and columns count from 0, so 4 is the first row out of range.
    EXPECT_EQ(errorOf("local m = Matrix4x4.identity:Get(4, 0)"), "test:1: matrix row or column must be 0..3");
}

}  // namespace
}  // namespace fern::lua::test
