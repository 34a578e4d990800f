/*
 * Drives the language tables from Lua, through the functions that bindLanguageData registers.
 * Chunks leave their results in global variables, which the C++ side then reads with eval.
 * Mistakes by a script end in a log entry and a false, nil or skipped call, so that the script
 * keeps running.
 */
#include <gtest/gtest.h>

#include "engine/lua/EngineBindings.h"
#include "host/HostBindings.h"
#include "support/LogCapture.h"
#include "support/LuaChunks.h"

namespace fern::host {
namespace {

class LanguageBindingTest : public lua::test::LuaTest {
protected:
    void SetUp() override {
        lua::registerEngineBindings(L);
        bindLanguageData(L);
    }
    fern::test::LogCapture log;
};

TEST_F(LanguageBindingTest, ScriptsBuildMergeAndCutTables) {
    // Values without "local" are the ones checked afterwards; locals are out of reach once the
    // chunk ends. Ten bytes of the table cover version, count and the length of the first code, so
    // the cut falls just before "en".
    run(R"(
        local t = CxLanguage.CxLanguageDatas.new()
        assert(t:AddLangType(" en ", "English", "EN", true))
        assert(not t:AddLangType("en", "Again", "", true))
        t:AddLangType("zh", "中文", "ZH", false)
        t:SetText("en", " hello ", "Hello")
        t:SetText("zh", "hello", "你好")
        local other = CxLanguage.CxLanguageDatas.new()
        other:AddLangType("fr", "Français", "FR", true)
        other:SetText("fr", "bye", "Au revoir")
        t:Add(other)
        keys = table.concat(t:AllKeys(), ",")
        langs = table.concat(t:LanguageTypes(), ",")
        zh = t:GetText("zh", "hello")
        node = t:GetTextNode("hello")
        lang = t:GetLangNode("zh")
        missing = t:GetLangNode("de") == nil and t:GetTextNode("nope") == nil
        local copy = CxLanguage.CxLanguageDatas.new()
        copy:FromBytes(t:ToBytes())
        sameBytes = copy:ToBytes() == t:ToBytes()
        fromJson = CxLanguage.CxLanguageDatas.FromJson(t:ToJson()):GetText("fr", "bye")
        badJson = CxLanguage.CxLanguageDatas.FromJson("{") == nil
        cut = t:ResetLanguageData("zh")
        truncated = copy:FromBytes(string.sub(t:ToBytes(), 1, 10))
        version = CxLanguage.CxLanguageDatas.F_VERSION
    )");
    EXPECT_EQ(eval<std::string>("keys"), "bye,hello");
    EXPECT_EQ(eval<std::string>("langs"), "en,zh,fr");
    EXPECT_EQ(eval<std::string>("zh"), "你好");
    // The merge gave "hello" an empty French text. A nil there would make the concatenation raise
    // an error, so this also proves that the entry exists.
    EXPECT_EQ(eval<std::string>("node.en .. '|' .. node.fr"), "Hello|");
    EXPECT_EQ(eval<std::string>("lang.langName"), "中文");
    EXPECT_FALSE(eval<bool>("lang.useInGamme"));
    EXPECT_TRUE(eval<bool>("missing"));
    EXPECT_TRUE(eval<bool>("sameBytes"));
    EXPECT_EQ(eval<std::string>("fromJson"), "Au revoir");
    EXPECT_TRUE(eval<bool>("badJson"));
    EXPECT_EQ(eval<int>("version"), 1004);
    // The cut is the language data file of "zh": version, code, two entries in key order.
    EXPECT_EQ(eval<std::string>("cut"),
              std::string("\xEC\x03\0\0\x02\0zh\x02\0\0\0\x03\0bye\0\0\x05\0hello\x06\0你好", 34));
    EXPECT_FALSE(eval<bool>("truncated")) << "a truncated file is reported, not raised";
    EXPECT_TRUE(log.contains(LogLevel::Error, "CxLanguageDatas.FromBytes"));
}

TEST_F(LanguageBindingTest, BadArgumentsAreLoggedNotRaised) {
    run(R"(
        local t = CxLanguage.CxLanguageDatas.new()
        t:SetText("", "k", "v")
        t:SetText("de", "k", "v")
        t:Add(nil)
        has = t:HaveKey("k")
    )");
    EXPECT_FALSE(eval<bool>("has"));
    // One error for each of the three bad calls: the empty language, the unknown language and the
    // nil table. The line after them still ran.
    EXPECT_EQ(log.errors().size(), 3u);
}

}  // namespace
}  // namespace fern::host
