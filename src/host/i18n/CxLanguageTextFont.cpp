/*
 * Chooses a font by language and font type for a text widget, with the widget's original font as
 * the fallback; awake and each language load go through SetLang.
 */
#include "host/i18n/CxLanguageTextFont.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "host/i18n/CxLanguageManager.h"

namespace fern::host::CxLanguage {

void CxLanguageTextFont::SetLang(std::string_view type) {
    if (!m_Avtive || !m_Text) return;
    CxLanguageFonts* fonts = CxLanguageFonts::Instance();
    const FontNode* node = fonts ? fonts->GetFontNode(fontType, type) : nullptr;
    m_Text->setFont(node ? node->font.get() : m_DefaultFont.get());
}

void CxLanguageTextFont::awake() {
    m_Avtive = false;
    m_Text = getComponent<Text>();
    // Taken before SetLang can run, so the fallback is the font the widget was set up with.
    m_DefaultFont = m_Text ? m_Text->font() : nullptr;
    if (CxLanguageManager::Valied()) SetLang(CxLanguageManager::Instance()->curLangType());
    CxLanguageComponent::awake();
}

void CxLanguageTextFont::OnLanguageLoaded() {
    if (CxLanguageManager::Valied()) SetLang(CxLanguageManager::Instance()->curLangType());
    CxLanguageComponent::OnLanguageLoaded();
}

}  // namespace fern::host::CxLanguage
