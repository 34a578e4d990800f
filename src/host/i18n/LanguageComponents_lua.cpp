/*
 * Publishes the language components to Lua under names that start with "CxLanguage.", with
 * bindLanguageComponents as the entry point. It registers the components first, then binds the two
 * enums, then the classes from the common base down to the ones that inherit it. Enum values
 * travel as plain numbers between scripts and native code, so the uiType setter and SetTextFont
 * both take an int and cast it.
 */
#include <string>

#include "engine/lua/Class.h"
#include "engine/ui/Text.h"
#include "host/HostBindings.h"
#include "host/i18n/CxLanguageComponent.h"
#include "host/i18n/CxLanguageFonts.h"
#include "host/i18n/CxLanguageImage.h"
#include "host/i18n/CxLanguageText.h"
#include "host/i18n/CxLanguageTextFont.h"
#include "host/i18n/LanguageComponents.h"

namespace fern::host {

namespace {

using namespace CxLanguage;

// The Count entries are published next to the real choices, but UI_Count serves as an upper bound:
// the uiType setter refuses it like any larger number.
void bindLanguageEnums(lua_State* L) {
    lua::Enum(L, "CxLanguage.FontType")
        .value("FontType_1", FontType::FontType_1)
        .value("FontType_2", FontType::FontType_2)
        .value("FontType_3", FontType::FontType_3)
        .value("FontType_4", FontType::FontType_4)
        .value("FontType_5", FontType::FontType_5)
        .value("FontType_6", FontType::FontType_6)
        .value("FontType_7", FontType::FontType_7)
        .value("FontType_Count", FontType::FontType_Count);
    lua::Enum(L, "CxLanguage.UIType")
        .value("UI_1", UIType::UI_1)
        .value("UI_2", UIType::UI_2)
        .value("UI_3", UIType::UI_3)
        .value("UI_4", UIType::UI_4)
        .value("UI_Count", UIType::UI_Count);
}

}  // namespace

void bindLanguageComponents(lua_State* L) {
    registerLanguageComponents();
    bindLanguageEnums(L);
    // These three methods are also all that CxLanguageImage and CxLanguageTextFont offer beyond
    // Component, since their own bindings add nothing.
    lua::Class<CxLanguageComponent>(L, "CxLanguage.CxLanguageComponent")
        .base<Component>()
        .method("OnLanguageLoaded", &CxLanguageComponent::OnLanguageLoaded)
        .method("RegistLanguageHandle", &CxLanguageComponent::RegistLanguageHandle)
        .method("UnRegistLanguageHandle", &CxLanguageComponent::UnRegistLanguageHandle);
    // A refused uiType leaves the previous value in place and raises no error here. TextKey and
    // Text go through their setters, whereas _key is bound straight to the field, so writing it
    // does not run SetTextKey. InerText has a getter only.
    lua::Class<CxLanguageText>(L, "CxLanguage.CxLanguageText")
        .base<CxLanguageComponent>()
        .property(
            "uiType", [](const CxLanguageText& t) { return t.uiType; },
            [](CxLanguageText& t, int type) {
                // Numbers from scripts outside the enum are refused rather than stored.
                if (type >= 0 && type < static_cast<int>(UIType::UI_Count)) t.uiType = static_cast<UIType>(type);
            })
        .field("_key", &CxLanguageText::_key)
        .property("InerText", [](CxLanguageText& t) { return t.InerText(); })
        .property("TextKey", &CxLanguageText::TextKey, &CxLanguageText::SetTextKey)
        .property("Text", &CxLanguageText::GetText, &CxLanguageText::SetText);
    // Their own members are not for scripts; what they inherit is.
    lua::Class<CxLanguageImage>(L, "CxLanguage.CxLanguageImage").base<CxLanguageComponent>();
    lua::Class<CxLanguageTextFont>(L, "CxLanguage.CxLanguageTextFont").base<CxLanguageComponent>();
    lua::StaticClass<CxLanguageFontUtility>(L, "CxLanguage.CxLanguageFontUtility")
        .function("SetTextFont", [](Text* text, std::string_view lang, int fontType) {
            CxLanguageFontUtility::SetTextFont(text, lang, static_cast<FontType>(fontType));
        });
}

}  // namespace fern::host
