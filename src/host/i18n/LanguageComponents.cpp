/*
 * Teaches the engine to read the localized components from scene and template data. The FieldCodec
 * specializations turn JSON records into font and sprite nodes, and registerAll ties component and
 * field names to the C++ members that receive the values. The specializations must stay declared
 * ahead of registerAll, whose fields rely on them for lists of such records.
 * registerLanguageComponents is the entry point and may be called repeatedly.
 */
#include "host/i18n/LanguageComponents.h"

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldCodec.h"
#include "engine/ui/InputField.h"
#include "host/i18n/ArabicText.h"
#include "host/i18n/CxLanguageComponent.h"
#include "host/i18n/CxLanguageFonts.h"
#include "host/i18n/CxLanguageImage.h"
#include "host/i18n/CxLanguageManager.h"
#include "host/i18n/CxLanguageText.h"
#include "host/i18n/CxLanguageTextFont.h"
#include "host/i18n/CxLanguageTypeList.h"

namespace fern {

namespace i18nCodec {

// A member of a record written as a JSON object; a missing member keeps the record's default.
template <class V>
bool readMember(const codec::Json& j, const char* name, V& out, LoadContext& ctx, std::string& error) {
    // Absence is not an error, so data may leave members out. When a member is present but cannot
    // be read, its name is put before the reason, as in "sprite": followed by the inner message,
    // which shows where in a nested record the fault lies.
    auto it = j.find(name);
    if (it == j.end()) return true;
    if (!FieldCodec<V>::read(*it, out, ctx, error)) {
        error = std::string("\"") + name + "\": " + error;
        return false;
    }
    return true;
}

// Checked before the members are looked up, so that a list or a number in place of the record
// gives a message with the expected shape.
inline bool isRecord(const codec::Json& j, std::string& error, const char* what) {
    if (j.is_object()) return true;
    error = std::string("expected ") + what;
    return false;
}

}  // namespace i18nCodec

// {"fontName": "en", "font": {"res": "Fonts/DejaVuSans"}}
template <>
struct FieldCodec<host::CxLanguage::FontNode> {
    using Node = host::CxLanguage::FontNode;
    static constexpr bool kObjectReference = false;
    static Node copy(const Node& v, const CloneContext&) { return v; }
    // The chain stops at the first failure, so `error` describes that one. Members read before it
    // are already in `out`: a bad "font" still leaves fontName filled, so a false result means
    // `out` is not to be used.
    static bool read(const codec::Json& j, Node& out, LoadContext& ctx, std::string& error) {
        return i18nCodec::isRecord(j, error, "{\"fontName\": ..., \"font\": ...}") &&
               i18nCodec::readMember(j, "fontName", out.fontName, ctx, error) &&
               i18nCodec::readMember(j, "font", out.font, ctx, error);
    }
};

// {"uiType": 0, "fontList": [...]}
template <>
struct FieldCodec<host::CxLanguage::UITypeFontsNode> {
    using Node = host::CxLanguage::UITypeFontsNode;
    static constexpr bool kObjectReference = false;
    static Node copy(const Node& v, const CloneContext&) { return v; }
    static bool read(const codec::Json& j, Node& out, LoadContext& ctx, std::string& error) {
        return i18nCodec::isRecord(j, error, "{\"uiType\": ..., \"fontList\": [...]}") &&
               i18nCodec::readMember(j, "uiType", out.uiType, ctx, error) &&
               i18nCodec::readMember(j, "fontList", out.fontList, ctx, error);
    }
};

// {"lang": "arab", "sprite": {"res": "..."}}
template <>
struct FieldCodec<host::CxLanguage::CxLangImageNode> {
    using Node = host::CxLanguage::CxLangImageNode;
    static constexpr bool kObjectReference = false;
    // Copies the Ref, not the picture, so a cloned component shows the same sprite object as its
    // source.
    static Node copy(const Node& v, const CloneContext&) { return v; }
    static bool read(const codec::Json& j, Node& out, LoadContext& ctx, std::string& error) {
        return i18nCodec::isRecord(j, error, "{\"lang\": ..., \"sprite\": ...}") &&
               i18nCodec::readMember(j, "lang", out.lang, ctx, error) &&
               i18nCodec::readMember(j, "sprite", out.sprite, ctx, error);
    }
};

}  // namespace fern

namespace fern::host {

namespace {

using namespace CxLanguage;

// The strings are the names that scene and template data use, so renaming a C++ class or member
// must leave them unchanged. A member that is not listed here, such as m_Avtive of the font
// component, cannot be filled from data through these registrations.
void registerAll() {
    ComponentRegistry::add<CxLanguageManager>("CxLanguage.CxLanguageManager")
        .field("LangFilePosition", &CxLanguageManager::LangFilePosition);
    ComponentRegistry::add<CxLanguageTypeList>("CxLanguage.CxLanguageTypeList")
        .field("Dict", &CxLanguageTypeList::Dict);
    ComponentRegistry::add<CxLanguageFonts>("CxLanguage.CxLanguageFonts")
        .field("m_UITypeFonts", &CxLanguageFonts::m_UITypeFonts);
    ComponentRegistry::add<CxLanguageComponent>("CxLanguage.CxLanguageComponent");
    // UI_Count is left out of the names because it is the number of values, not a choice.
    ComponentRegistry::add<CxLanguageText>("CxLanguage.CxLanguageText")
        .enumField("uiType", &CxLanguageText::uiType,
                   {{"UI_1", UIType::UI_1}, {"UI_2", UIType::UI_2}, {"UI_3", UIType::UI_3}, {"UI_4", UIType::UI_4}})
        .field("_key", &CxLanguageText::_key);
    ComponentRegistry::add<CxLanguageImage>("CxLanguage.CxLanguageImage")
        .field("m_sprites", &CxLanguageImage::m_sprites);
    ComponentRegistry::add<CxLanguageTextFont>("CxLanguage.CxLanguageTextFont")
        .enumField("fontType", &CxLanguageTextFont::fontType,
                   {{"FontType_1", FontType::FontType_1},
                    {"FontType_2", FontType::FontType_2},
                    {"FontType_3", FontType::FontType_3},
                    {"FontType_4", FontType::FontType_4},
                    {"FontType_5", FontType::FontType_5},
                    {"FontType_6", FontType::FontType_6},
                    {"FontType_7", FontType::FontType_7}});
    ComponentRegistry::add<ArabicText>("ArabicText")
        .field("RefrenceInput", &ArabicText::RefrenceInput)
        .field("ShowTashkeel", &ArabicText::ShowTashkeel)
        .field("UseHinduNumbers", &ArabicText::UseHinduNumbers);
}

}  // namespace

void registerLanguageComponents() {
    // A static local is initialized once, even with several threads, so later calls skip
    // registerAll; the comma expression only supplies the value to store.
    static const bool registered = (registerAll(), true);
    (void)registered;
}

}  // namespace fern::host
