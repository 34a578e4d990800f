/*
 * Checks the C++ handle to a Lua function: calls with typed arguments and results, errors, sharing
 * between copies, release, and use as a property of a bound class. Scripts define global
 * functions, the fixture turns them into handles, and the tests call these and compare what comes
 * back. Two tests also check that the Lua stack is empty afterwards, after failing calls too. The
 * lifetime tests rely on order: the script's own name for the function goes first, or the whole
 * state is closed, and then the handle is asked whether it is still alive.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

#include "engine/lua/Class.h"
#include "support/LuaChunks.h"

namespace fern::lua::test {
namespace {

class FunctionRefTest : public LuaTest {
protected:
    // The handle is built while the function is still on top of the stack, and the pop comes
    // after, so the stack ends at the height it started from.
    LuaFunctionRef global(const char* name) {
        lua_getglobal(L, name);
        LuaFunctionRef f(L, -1);
        lua_pop(L, 1);
        return f;
    }
};

TEST_F(FunctionRefTest, CallsWithAnyArgumentCountAndConvertsResults) {
    run("function count(...) return select('#', ...) end\n"
        "function sum(...) local s = 0 for _, v in ipairs({...}) do s = s + v end return s end\n"
        "function pair(a, b) return b, a end");
    LuaFunctionRef count = global("count");
    EXPECT_EQ(count.call<int>(), 0);
    // select('#') counts nils as well, so the nullptr must still take up an argument slot for the
    // total to reach 9.
    EXPECT_EQ(count.call<int>(1, "two", true, 4.5, std::string("five"), nullptr, 7, 8, 9), 9);
    EXPECT_EQ(global("sum").call<int>(1, 2, 3, 4, 5, 6, 7, 8, 9), 45);
    auto [first, second] = global("pair").call<std::tuple<std::string, int>>(7, "x");
    EXPECT_EQ(first, "x");
    EXPECT_EQ(second, 7);
    // pair returns its second argument first, so the value to convert to int is the string, and
    // the failed conversion surfaces as a LuaError.
    EXPECT_THROW(global("pair").call<int>(1, "not a number"), LuaError);
    EXPECT_EQ(lua_gettop(L), 0);  // calls leave the stack as they found it, failing or not
}

TEST_F(FunctionRefTest, ErrorsCarryTheMessageAndATracebackNamingChunkAndLine) {
    lua.doString("local function inner()\n  error('boom')\nend\nfunction outer() inner() end",
                 "@scripts/Boom");
    try {
        global("outer").call();
        FAIL() << "no error";
    } catch (const LuaError& e) {
        EXPECT_EQ(e.message(), "scripts/Boom:2: boom");
        EXPECT_NE(e.traceback().find("stack traceback:"), std::string::npos);
        EXPECT_NE(e.traceback().find("scripts/Boom:4"), std::string::npos) << e.traceback();
    }
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(FunctionRefTest, ReleaseFreesTheReferenceExactlyOnce) {
    // A sentinel that the function keeps alive: collected only once the registry lets the function go.
    run("collected = false\n"
        "local sentinel = newproxy(true)\n"
        "getmetatable(sentinel).__gc = function() collected = true end\n"
        "function keep() return sentinel ~= nil end");
    LuaFunctionRef f = global("keep");
    LuaFunctionRef copy = f;
    // With the global gone, the registry is what keeps the function and its sentinel alive, so the
    // next collection tests the handle and nothing else.
    run("keep = nil");
    lua.collectGarbage();
    EXPECT_FALSE(eval<bool>("collected"));
    EXPECT_TRUE(copy.call<bool>());
    f.release();
    EXPECT_FALSE(copy.isAlive());  // copies share the one reference
    copy.release();                // and releasing again frees nothing more
    lua.collectGarbage();
    lua.collectGarbage();
    EXPECT_TRUE(eval<bool>("collected"));
    EXPECT_THROW(copy.call(), LuaError);

    // A reference freed twice would hand out the same slot to the next two references.
    run("function one() return 1 end function two() return 2 end");
    LuaFunctionRef a = global("one");
    LuaFunctionRef b = global("two");
    // If both handles had the same slot, storing two would overwrite one, and this call would
    // return 2.
    EXPECT_EQ(a.call<int>(), 1);
    EXPECT_EQ(b.call<int>(), 2);
}

TEST_F(FunctionRefTest, AReferenceOutlivingItsStateIsDeadAndHarmless) {
    // The state lives on the heap so that it can be closed while f is still in scope.
    auto state = std::make_unique<LuaState>();
    state->doString("function f() return 1 end");
    lua_getglobal(state->get(), "f");
    LuaFunctionRef f(state->get(), -1);
    lua_pop(state->get(), 1);
    EXPECT_TRUE(f.isAlive());
    state.reset();
    EXPECT_FALSE(f.isAlive());
    EXPECT_THROW(f.call(), LuaError);
    f.release();  // must not touch the closed state
}

class Button : public Object {
public:
    FERN_OBJECT(Button, Object)
    LuaFunctionRef onClick;
    int click(int times) { return onClick.call<int>(times); }
};

TEST_F(FunctionRefTest, FunctionsCrossAsArgumentsAndBack) {
    // The getter returns the handle by value, and the setter takes its own handle by value, so it
    // can move it into the button.
    Class<Button>(L, "Button")
        .constructor<>()
        .property(
            "onClick", [](const Button& b) { return b.onClick; },
            [](Button& b, LuaFunctionRef f) { b.onClick = std::move(f); })
        .method("Click", &Button::click);
    EXPECT_EQ(eval<int>("(function() local b = Button.new(); b.onClick = function(n) return n * 10 end;"
                        " return b:Click(4) end)()"),
              40);
    // rawequal skips metamethods, so this passes only if the very function that was stored comes
    // back, not a wrapper around it.
    EXPECT_TRUE(
        eval<bool>("(function() local b = Button.new(); local f = function() end; b.onClick = f;"
                   " return rawequal(b.onClick, f) end)()"));
    // An error inside the callback surfaces in the calling script.
    EXPECT_NE(errorOf("local b = Button.new(); b.onClick = function() error('inner') end; b:Click(1)")
                  .find("inner"),
              std::string::npos);
}

}  // namespace
}  // namespace fern::lua::test
