#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/lua/LuaState.h"

namespace fern::lua::test {

// A fresh state per test, with helpers to run code and read a global back.
class LuaTest : public ::testing::Test {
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

}  // namespace fern::lua::test
