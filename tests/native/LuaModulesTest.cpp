/*
 * Opens native Lua modules from the script host's table and checks what scripts then see. The
 * fixture puts two of them into a fresh Lua state before each of its tests, which evaluate Lua
 * expressions and compare the results in C++. The order of the whole table is checked apart from
 * that, with no Lua state at all.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "native/ModuleOpeners.h"
#include "support/LuaChunks.h"

namespace fern::native {
namespace {

class LuaModules : public fern::lua::test::LuaTest {
protected:
    void SetUp() override {
        // The outer loop runs over the names, so the modules open in the order of this list
        // whatever their order in the table. Calling with no results drops anything an opener
        // returns.
        for (const char* name : {"lua_extensions", "headercvt"}) {
            for (const ModuleOpener& m : scriptHostOrder()) {
                if (std::string(m.name) != name) continue;
                lua_pushcfunction(L, m.open);
                lua_call(L, 0, 0);
            }
        }
    }
};

TEST(ModuleOrder, IsTheScriptHostsOrder) {
    std::vector<std::string> names;
    for (const ModuleOpener& m : scriptHostOrder())
        names.push_back(m.name);
    EXPECT_EQ(names, (std::vector<std::string>{"lpeg", "bit", "lua_extensions", "cjson", "cjson.safe", "zlib",
                                               "amf3", "headercvt", "LuaXML_lib"}));
}

TEST_F(LuaModules, SplitAndTrim) {
    // Empty pieces are kept, also after a last separator: 'a,,b,' gives a, "", b and "".
    EXPECT_EQ(eval<std::string>("table.concat(lua_extensions.split('a,,b,', ','), '|')"), "a||b|");
    // As a Lua pattern '.' would match every character; the result a|b shows that the separator is
    // plain text unless the third argument is false.
    EXPECT_EQ(eval<std::string>("table.concat(('a.b'):split('.'), '|')"), "a|b");
    EXPECT_EQ(eval<std::string>("table.concat(string.split('a1b22c', '%d+', false), '|')"), "a|b|c");
    EXPECT_EQ(eval<int>("#string.split('abc', '')"), 3);
    // The pattern 'x*' matches nothing at the start of 'abc', so splitting could not advance; an
    // error is expected instead.
    EXPECT_NE(errorOf("string.split('abc', 'x*', false)").find("empty string"), std::string::npos);
    EXPECT_EQ(eval<std::string>("('  x y \\n'):trim()"), "x y");
    EXPECT_TRUE(eval<bool>("('GameMain.lua'):endswith('.lua') and ('GameMain'):startswith('Game')"));
    EXPECT_FALSE(eval<bool>("('a'):startswith('ab')"));
}

TEST_F(LuaModules, TableHelpers) {
    EXPECT_EQ(eval<int>("table.count({1, 2, x = 3})"), 3);
    // Strings are expected before numbers, each group sorted, since Lua itself promises no order
    // of keys.
    EXPECT_EQ(eval<std::string>("table.concat(table.keys({[2] = 0, b = 0, [1] = 0, a = 0}), ',')"),
              "a,b,1,2");
    EXPECT_TRUE(eval<bool>("table.contains({1, 'x'}, 'x') and not table.contains({}, 1)"));
    // The table holds itself, so a deep copy must point its self at the copy. The shallow copy s
    // keeps t there, which is why s.n and s.self.n are the same table.
    run("local t = {n = {1}}; t.self = t; c = table.copy(t, true); s = table.copy(t)");
    EXPECT_TRUE(eval<bool>("c.self == c and c.n ~= nil and c.n[1] == 1"));
    EXPECT_TRUE(eval<bool>("s.self ~= s and s.n == s.self.n"));
}

TEST_F(LuaModules, ScriptDefinitionsAreKept) {
    run("function string.trim() return 'mine' end");
    // Opening the module again must leave a string.trim that the script has defined.
    lua_pushcfunction(L, luaopen_lua_extensions);
    lua_call(L, 0, 0);
    EXPECT_EQ(eval<std::string>("(' a '):trim()"), "mine");
}

TEST_F(LuaModules, HeaderConversion) {
    struct Case {
        const char* expression;
        double value;
    };
    // The doubled backslashes leave the escapes to Lua. Reading 'x\255\127' from position 2 skips
    // the x and gives 0xFF + 0x7F * 256 = 0x7FFF; writing 257 as u8 keeps the low byte, 1.
    for (const Case& c : std::vector<Case>{
             {"headercvt.read('\\1\\2\\3\\4', 1, 'u32le')", 0x04030201},
             {"headercvt.read('\\1\\2\\3\\4', 1, 'u32be')", 0x01020304},
             {"headercvt.read('\\255\\255', 1, 'i16le')", -1},
             {"headercvt.read('x\\255\\127', 2, 'u16le')", 0x7FFF},
             {"headercvt.read('\\0\\0\\128\\63', 1, 'f32le')", 1.0},
             {"headercvt.read(headercvt.write('f64be', -2.5), 1, 'f64be')", -2.5},
             {"headercvt.read(headercvt.write('i32be', -7), 1, 'i32be')", -7},
             {"headercvt.read(headercvt.write('u8', 257), 1, 'u8')", 1},
             {"headercvt.size('u16be')", 2},
         }) {
        EXPECT_DOUBLE_EQ(eval<double>(c.expression), c.value) << c.expression;
    }
    EXPECT_EQ(eval<std::string>("headercvt.write('u32be', 0x01020304)"), "\x01\x02\x03\x04");
    // Too few bytes or an unusable position gives nil, while an unknown kind or an infinite value
    // raises an error.
    EXPECT_TRUE(eval<bool>("headercvt.read('\\1\\2\\3', 1, 'u32le') == nil"));
    EXPECT_TRUE(
        eval<bool>("headercvt.read('\\1\\2', 0, 'u8') == nil and headercvt.read('\\1', 1.5, 'u8') == nil"));
    EXPECT_NE(errorOf("headercvt.read('ab', 1, 'u64')").find("unknown kind"), std::string::npos);
    EXPECT_NE(errorOf("headercvt.write('u8', 1/0)").find("finite"), std::string::npos);
}

}  // namespace
}  // namespace fern::native
