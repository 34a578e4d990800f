/*
 * Runs Lua chunks against the script bindings of the language manager and its components, with a
 * real engine stepped by hand underneath. A chunk leaves its findings in Lua globals, and the C++
 * side reads them back with eval. Loads finish during later frames, so results that depend on one
 * are awaited first. startScripts has to come before the first chunk, since it creates the engine
 * and registers the bindings.
 */
#include <gtest/gtest.h>

#include <string>

#include "LanguageTestSupport.h"
#include "engine/lua/EngineBindings.h"
#include "engine/lua/LuaError.h"
#include "engine/lua/LuaState.h"
#include "host/HostBindings.h"
#include "support/LuaChunks.h"

namespace fern::host::CxLanguage::test {
namespace {

// Scripts against the language manager of a real engine whose package holds the test's language files.
class LanguageManagerBindingTest : public LanguageTest, public lua::test::LuaChunks {
protected:
    void startScripts(const std::string& systemLanguage) {
        start(systemLanguage);
        lua::registerEngineBindings(L);
        registerLanguageBindings(L);
    }
    // The Lua state closes while the engine still exists, so script references go before the
    // objects behind them.
    void TearDown() override {
        lua.close();
        LanguageTest::TearDown();
    }
    // Frames until the global `name` is set.
    bool stepUntilGlobal(const std::string& name) {
        // A nil test, not a truth test: a callback that sets the global to false also ends the
        // wait, and the caller then checks the value.
        return stepUntil([&] { return eval<bool>(name + " ~= nil"); });
    }
};

TEST_F(LanguageManagerBindingTest, ScriptsLoadQueryAndSwitchTheLanguage) {
    startScripts("French");
    // Reading M.Instance creates the manager, hence Valied is sampled on both sides of it. The
    // second RegistLanguageHandle returns false because a handle is already held.
    run(R"(
        local M = CxLanguage.CxLanguageManager
        before = M.Valied
        local m = M.Instance
        after = M.Valied
        notices = 0
        registered = m:RegistLanguageHandle(function() notices = notices + 1 end)
        refused = not m:RegistLanguageHandle(function() end)
        m:LoadLanguage(function(ok) loaded = ok end)
    )");
    ASSERT_TRUE(stepUntilGlobal("loaded"));
    EXPECT_FALSE(eval<bool>("before"));
    EXPECT_TRUE(eval<bool>("after"));
    EXPECT_TRUE(eval<bool>("registered"));
    EXPECT_TRUE(eval<bool>("refused"));
    EXPECT_TRUE(eval<bool>("loaded"));
    EXPECT_EQ(eval<int>("notices"), 1);
    // Indices count from zero, unlike Lua tables: 2 gives the third code, and with four codes both
    // -1 and 4 give "". Concatenating those two would raise an error if either were nil.
    run(R"(
        local m = CxLanguage.CxLanguageManager.Instance
        code = m.curLangType
        greeting = m:GetText("greeting")
        types = table.concat(m:TextTypes(), ",")
        count = m:TextTypeCount()
        outside = m:TextTypeAtIndex(-1) .. m:TextTypeAtIndex(count)
        third = m:TextTypeAtIndex(2)
        position = m.LangFilePosition
        arabicBefore = m.isArabic
        m.curLangType = "arab"
    )");
    EXPECT_EQ(eval<std::string>("code"), "fr");
    EXPECT_EQ(eval<std::string>("greeting"), "hello-fr");
    EXPECT_EQ(eval<std::string>("types"), "en,fr,arab,de");
    EXPECT_EQ(eval<int>("count"), 4);
    EXPECT_EQ(eval<std::string>("outside"), "");
    EXPECT_EQ(eval<std::string>("third"), "arab");
    EXPECT_EQ(eval<int>("position"), 0);
    EXPECT_FALSE(eval<bool>("arabicBefore"));
    // Assigning curLangType only starts a load; the second notice marks its end, so the Arabic
    // text is read after that.
    ASSERT_TRUE(stepUntil([&] { return eval<int>("notices") == 2; }));
    EXPECT_EQ(eval<std::string>("CxLanguage.CxLanguageManager.Instance:GetText('greeting')"), "hello-arab");
    EXPECT_TRUE(eval<bool>("CxLanguage.CxLanguageManager.Instance.isArabic"));
    // Unregistered, the handle hears nothing more.
    run(R"(
        local m = CxLanguage.CxLanguageManager.Instance
        m:UnRegistLanguageHandle()
        local t = CxLanguage.CxLanguageDatas.new()
        t:AddLangType("en", "English", "EN", true)
        t:SetText("en", "k", "v")
        m:SetLanguage(t)
        has = m:HaveKey("k")
        m:SetLanguage(nil)
        none = m:TextTypeCount() == 0 and m:GetText("k") == ""
    )");
    // Still the two notices of the loads, although SetLanguage ran twice after the handle was
    // removed.
    EXPECT_EQ(eval<int>("notices"), 2);
    EXPECT_TRUE(eval<bool>("has"));
    EXPECT_TRUE(eval<bool>("none"));
}

TEST_F(LanguageManagerBindingTest, FailingCallbackIsLoggedAndCalledOnce) {
    startScripts("French");
    // The count goes up before the error, so a failing call is still counted.
    run(R"(
        calls = 0
        CxLanguage.CxLanguageManager.Instance:LoadLanguage(function(ok) calls = calls + 1; error("script fault") end)
        CxLanguage.CxLanguageManager.Instance:LoadLanguage()
    )");
    ASSERT_TRUE(stepUntil([&] { return eval<int>("calls") == 1; }));
    // Extra frames in which a callback kept after its fault would be called again.
    steps(5);
    EXPECT_EQ(eval<int>("calls"), 1);
    EXPECT_TRUE(log.contains("script fault"));
}

TEST_F(LanguageManagerBindingTest, ScriptsDriveTheLocalizedComponents) {
    startScripts("French");
    run(R"(
        local M = CxLanguage.CxLanguageManager.Instance
        M:LoadLanguage(function(ok) loaded = ok end)
    )");
    ASSERT_TRUE(stepUntilGlobal("loaded"));
    // `label` keeps the component reachable for later chunks, as locals end with this one. Setting
    // uiType to 99 leaves UI_3, whose value is 2.
    run(R"(
        local o = SceneObject.new("Label")
        o:AddComponent("RectTransform")
        local widget = o:AddComponent("Text")
        local c = o:AddComponent("CxLanguage.CxLanguageText")
        label = c
        sameWidget = c.InerText == widget
        c.TextKey = "greeting"
        shown = widget.text
        key = c._key
        c.uiType = CxLanguage.UIType.UI_3
        c.uiType = 99
        uiType = c.uiType
        c.Text = "direct"
        direct = widget.text .. "|" .. c.Text
        heard = 0
        c:RegistLanguageHandle(function() heard = heard + 1 end)
        CxLanguage.CxLanguageManager.Instance.curLangType = "arab"
        fontType = CxLanguage.FontType.FontType_2
        fontCount = CxLanguage.FontType.FontType_Count
        CxLanguage.CxLanguageFontUtility.SetTextFont(widget, "fr", CxLanguage.FontType.FontType_1)
        CxLanguage.CxLanguageFontUtility.SetTextFont(nil, "fr", CxLanguage.FontType.FontType_1)
        local rtl = SceneObject.new("Rtl")
        rtl:AddComponent("RectTransform")
        rtl:AddComponent("Text")
        local a = rtl:AddComponent("ArabicText")
        a.ShowTashkeel = true
        a.UseHinduNumbers = true
        flags = a.ShowTashkeel and a.UseHinduNumbers and a.RefrenceInput == nil
    )");
    EXPECT_TRUE(eval<bool>("sameWidget"));
    EXPECT_EQ(eval<std::string>("shown"), "hello-fr");
    EXPECT_EQ(eval<std::string>("key"), "greeting");
    EXPECT_EQ(eval<int>("uiType"), 2);
    EXPECT_EQ(eval<std::string>("direct"), "direct|direct");
    EXPECT_EQ(eval<int>("fontType"), 1);
    EXPECT_EQ(eval<int>("fontCount"), 7);
    EXPECT_TRUE(eval<bool>("flags"));
    ASSERT_TRUE(stepUntil([&] { return eval<int>("heard") == 1; }));
    // The direct text did not clear the key: the load replaces "direct" with the text for
    // "greeting".
    EXPECT_EQ(eval<std::string>("label.Text"), "hello-arab") << "refreshed, then handed to the handle";
    run("label:OnLanguageLoaded()");
    EXPECT_EQ(eval<int>("heard"), 2);
}

}  // namespace
}  // namespace fern::host::CxLanguage::test
