#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/android/JavaBridge.h"
#include "engine/android/ScriptedJavaBridge.h"
#include "engine/core/Engine.h"
#include "engine/io/Prefs.h"
#include "engine/render/NullDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiComponents.h"
#include "host/core/AndroidInterface.h"
#include "host/i18n/CxLanguageConfig.h"
#include "host/i18n/CxLanguageDatas.h"
#include "host/i18n/CxLanguageManager.h"
#include "host/i18n/LanguageComponents.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fern::host::CxLanguage::test {

using Datas = CxLanguageDatas;

inline std::string asText(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

inline std::string descFile(const std::vector<Datas::LangNode>& languages) {
    Datas::GameUseLanguageDesc desc;
    desc.languages = languages;
    return asText(desc.ToBytes());
}

inline std::string dataFile(const std::string& code, const std::map<std::string, std::string>& texts) {
    Datas::GameUseLanguageData data;
    data._langType = code;
    for (const auto& [key, text] : texts)
        data._dialogDict[key] = text;
    return asText(data.ToBytes());
}

// A "LangTypes" template whose list maps the given system-language numbers; every other number maps to "".
inline std::string langTypesTemplate(const std::map<int, std::string>& codes) {
    std::string dict;
    for (int i = 0; i < CxLanguageTypeList::kLanguageCount; ++i) {
        auto it = codes.find(i);
        dict += (i ? ", \"" : "\"") + (it == codes.end() ? std::string() : it->second) + "\"";
    }
    return R"({"format": 1, "objects": [{"name": "LangTypes", "components": [
        {"type": "CxLanguage.CxLanguageTypeList", "Dict": [)" +
           dict + "]}]}]}";
}

// An application folder with language files and the two built-in templates, an engine on it, and a scripted
// Java side. The device language is a setting, so each test starts the engine itself (start()).
class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousBridge = JavaBridge::setCurrent(bridge);
        bridge->answer(AndroidInterface::kLangUtilsClass, "AddLang", JavaValue());
        // Numbers of the engine's system languages: 1 Arabic, 9 Dutch, 14 French, 15 German, 42 unknown.
        dir.write("Data/Resources/LangTypes.template.json",
                  langTypesTemplate({{1, "arab"}, {9, "nl"}, {10, "en"}, {14, "fr"}, {15, "de"}}));
        dir.write("Data/Resources/CxLanguageFonts.template.json", R"({"format": 1, "objects": [
            {"name": "CxLanguageFonts", "components": [{"type": "CxLanguage.CxLanguageFonts"}]}]})");
        writeDesc(standardLanguages());
        for (const char* code : {"en", "fr", "arab", "de"})
            writeInApp(code, {{"language_name", std::string("name-") + code},
                              {"greeting", std::string("hello-") + code},
                              {"_java_exit", std::string("exit-") + code}});
    }
    void TearDown() override {
        render.reset();
        engine.reset();
        Prefs::shared().deleteAll();
        JavaBridge::setCurrent(previousBridge);
    }

    // en, fr and arab may be chosen; de is listed but not used in the game; nl is not listed.
    static std::vector<Datas::LangNode> standardLanguages() {
        return {{"en", "English", "EN", true},
                {"fr", "Francais", "FR", true},
                {"arab", "Arabic", "AR", true},
                {"de", "Deutsch", "DE", false}};
    }

    void writeDesc(const std::vector<Datas::LangNode>& languages) {
        dir.write("Data/StreamingAssets/languageDesc.bytes", descFile(languages));
    }
    void writeInApp(const std::string& code, const std::map<std::string, std::string>& texts) {
        dir.write("Data/StreamingAssets/" + CxLanguageConfig::Format(CxLanguageConfig::s_byteTmpFile, code),
                  dataFile(code, texts));
    }
    void writeOutApp(const std::string& code, const std::map<std::string, std::string>& texts) {
        dir.write("WritablePath/" + CxLanguageConfig::Format(CxLanguageConfig::s_byteTmpFile, code),
                  dataFile(code, texts));
    }
    void removeInApp(const std::string& relative) {
        std::filesystem::remove(dir / "Data/StreamingAssets" / relative);
    }

    // `systemLanguage` is what the device reports (a language name or a locale).
    void start(const std::string& systemLanguage = "Unknown") {
        Prefs::shared().deleteAll();
        if (stored) Prefs::shared().setString(CxLanguageConfig::s_gameLangKey, *stored);
        engine = std::make_unique<Engine>(dir.path(),
                                          Settings(Settings::Values{{"system_language", systemLanguage}}));
        render = std::make_unique<RenderSystem>(*engine, std::make_unique<NullDevice>());
        registerUiComponents();
        registerLanguageComponents();
    }

    CxLanguageManager* manager() {
        CxLanguageManager* m = CxLanguageManager::Instance();
        EXPECT_NE(m, nullptr);
        return m;
    }

    void step() { engine->step(1.0 / 30.0); }
    // Frames until `done` holds (at most a second of them).
    bool stepUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 30 && !done(); ++i)
            step();
        return done();
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            step();
    }

    // Runs LoadLanguage; the callback's answer, or nothing when it was not called within a second.
    std::optional<bool> load() {
        std::optional<bool> result;
        manager()->LoadLanguage([&result](bool b) { result = b; });
        stepUntil([&] { return result.has_value(); });
        return result;
    }

    std::string storedCode() const {
        return Prefs::shared().getString(CxLanguageConfig::s_gameLangKey, "<none>");
    }
    std::vector<JavaCall> exitCalls() const {
        return bridge->callsTo(AndroidInterface::kLangUtilsClass, "AddLang");
    }

    fern::test::LogCapture log;
    fern::test::TempDir dir;
    std::optional<std::string> stored;
    std::shared_ptr<ScriptedJavaBridge> bridge = std::make_shared<ScriptedJavaBridge>();
    std::shared_ptr<JavaBridge> previousBridge;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<RenderSystem> render;
};

}  // namespace fern::host::CxLanguage::test
