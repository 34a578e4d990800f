/*
 * Checks the native modules that scripts can require, with the closest look at the XML one. Short
 * Lua snippets use a module, and their results are compared as booleans or strings. The XML tests
 * follow a document through parsing, searching, writing and loading from a file, and then through
 * malformed input. Parse failures come back as nil and a message, while writing a table that
 * contains itself raises an error.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/lua/NativeModules.h"
#include "support/LuaChunks.h"

namespace fern::lua::test {
namespace {

using ModulesTest = LuaTest;

TEST_F(ModulesTest, PublishedModulesLoadWithRequire) {
    // The third argument of match is the start position, so lpeg begins at the '1' of 'abc123'.
    // cjson.safe returns nil for broken input where plain cjson raises an error, which is checked
    // after the loop.
    const char* cases[] = {
        "require('lpeg').match(require('lpeg').C(require('lpeg').R('09')^1), 'abc123', 4) == '123'",
        "require('bit').band(0xF0, 0x3C) == 0x30 and require('bit').lshift(1, 4) == 16",
        "require('cjson').decode('{\"a\":[1,2,3]}').a[3] == 3",
        "require('cjson').encode({1, 2}) == '[1,2]'",
        "require('cjson.safe').decode('{broken') == nil",
        "(function() local z = require('zlib'); local text = string.rep('fern ', 100);"
        " local packed = z.deflate()(text, 'finish'); return #packed < #text and z.inflate()(packed) == text "
        "end)()",
    };
    for (const char* code : cases)
        EXPECT_TRUE(eval<bool>(code)) << code;
    EXPECT_NE(errorOf("require('cjson').decode('{broken')").find("Expected"), std::string::npos);
}

TEST_F(ModulesTest, OpenModulePushesTheModuleForTheHost) {
    for (const NativeModule& module : nativeModules()) {
        openModule(L, module.name);
        EXPECT_TRUE(lua_istable(L, -1)) << module.name;
        lua_pop(L, 1);
    }
    // An unknown name is reported as a C++ exception for the host, not as a LuaError.
    EXPECT_THROW(openModule(L, "nonesuch"), std::invalid_argument);
}

TEST_F(ModulesTest, LuaXmlEvalFindAndAttributes) {
    // A parsed element is a table: its tag is at index 0, its attributes are string keys, and its
    // children and text run from index 1. Line breaks between elements are not kept as children,
    // so #doc is 3.
    run("require 'LuaXML_lib'\n"
        "doc = xml.eval([[<?xml version='1.0'?><config version='2'>\n"
        "  <item id='a' kind='x'>first &amp; best</item>\n"
        "  <item id='b'/>\n"
        "  <group><item id='c' kind='y'>deep</item></group>\n"
        "</config>]])");
    // find returns the first match and searches nested elements too: item 'a' has kind 'x' and 'b'
    // has none, so kind 'y' leads to 'c' inside the group. A nil tag matches any element. tostring
    // lets nil and numbers be compared as strings.
    const std::pair<const char*, const char*> cases[] = {
        {"doc[0]", "config"},
        {"doc.version", "2"},
        {"doc[1][1]", "first & best"},
        {"doc:find('item').id", "a"},
        {"xml.find(doc, 'item', 'id', 'b').id", "b"},
        {"doc:find('item', 'kind', 'y')[1]", "deep"},
        {"doc:find(nil, 'kind', 'y').id", "c"},
        {"tostring(doc:find('missing'))", "nil"},
        {"doc[3]:tag()", "group"},
        {"tostring(#doc)", "3"},
    };
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(eval<std::string>(code), expected) << code;
}

TEST_F(ModulesTest, LuaXmlBuildsAndWritesElements) {
    // b is set before a, yet a is written first, so the output does not depend on the order of
    // assignment. The second argument of xml.str is the indentation level, two spaces for each.
    // Lua reads '\194\169' as the bytes C2 A9.
    run("require 'LuaXML_lib'\n"
        "local root = xml.new('root')\n"
        "root.b = 'two'; root.a = '1 < 2'\n"
        "local child = root:append('child')\n"
        "child[1] = 'text'\n"
        "root:append('empty')\n"
        "out = tostring(root)\n"
        "single = xml.str(xml.new('leaf'), 1)\n"
        "xml.registerCode('\\194\\169', '&copy;')\n"
        "round = xml.eval(xml.str({[0] = 'c', '\\194\\169 2024'}))[1]");
    EXPECT_EQ(eval<std::string>("out"),
              "<root a=\"1 &lt; 2\" b=\"two\">\n  <child>text</child>\n  <empty />\n</root>\n");
    EXPECT_EQ(eval<std::string>("single"), "  <leaf />\n");
    EXPECT_EQ(eval<std::string>("round"), "\xC2\xA9 2024");
    // The round trip above would also pass if neither side translated the bytes, so this checks
    // that the writer really emits the entity.
    EXPECT_EQ(eval<std::string>("xml.str({[0] = 'c', '\\194\\169'})"), "<c>&copy;</c>\n");
}

TEST_F(ModulesTest, LuaXmlRejectsMalformedInputWithAMessage) {
    run("require 'LuaXML_lib'");
    // These are pieces of Lua source, hence the inner quotes. The last one passes a number instead
    // of a string.
    const char* inputs[] = {"'<a><b></a>'", "'<a'", "''", "'just text'", "'<a b=\"1></a>'", "42"};
    for (const char* input : inputs) {
        run(std::string("r, err = xml.eval(") + input + ")");
        EXPECT_TRUE(eval<bool>("r == nil and type(err) == 'string' and #err > 0")) << input;
    }
    EXPECT_TRUE(eval<bool>("select(2, xml.load('/nonexistent/file.xml')):find('cannot open') ~= nil"));
    // A table that contains itself cannot be written; the error is a Lua error, not a crash.
    EXPECT_NE(errorOf("local t = {[0] = 'a'}; t[1] = t; xml.str(t)").find("nested too deeply"),
              std::string::npos);
}

TEST_F(ModulesTest, LuaXmlLoadsFiles) {
    std::string path = std::string(FERN_BINARY_DIR) + "/luaxml-test.xml";
    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before Lua opens it.
    std::ofstream(path) << "<list><v>1</v><v>2</v></list>";
    run("require 'LuaXML_lib'; doc = xml.load('" + path + "')");
    EXPECT_EQ(eval<std::string>("doc[2][1]"), "2");
}

}  // namespace
}  // namespace fern::lua::test
