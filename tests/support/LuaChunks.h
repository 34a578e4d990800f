#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/lua/LuaError.h"
#include "engine/lua/LuaState.h"

namespace fern::lua::test {

// A fresh Lua state with helpers to run code and read a global back; mixed into fixtures that have a base of
// their own (an engine, a server) as well as used through LuaTest.
class LuaChunks {
protected:
    LuaState lua;
    lua_State* L = lua.get();

    void run(const std::string& code) { lua.doString(code, "=test"); }

    template <class T>
    T eval(const std::string& expression) {
        run("__result = " + expression);
        lua_getglobal(L, "__result");
        T value = Stack<T>::get(L, -1);
        lua_pop(L, 1);
        return value;
    }

    // The message of the error the code raises ("" when it runs fine).
    std::string errorOf(const std::string& code) {
        try {
            run(code);
        } catch (const LuaError& e) {
            return e.message();
        }
        return "";
    }
};

// A fresh state per test.
class LuaTest : public ::testing::Test, public LuaChunks {};

}  // namespace fern::lua::test
