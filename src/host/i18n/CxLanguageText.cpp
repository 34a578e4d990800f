/*
 * Keeps a text widget in step with a language key: awake, a new key and each language load look
 * the key up in the manager and write the result.
 */
#include "host/i18n/CxLanguageText.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "host/i18n/CxLanguageManager.h"

namespace fern::host::CxLanguage {

Text* CxLanguageText::InerText() {
    if (!_text) _text = getComponent<Text>();
    return _text.get();
}

// The key is kept even without an engine or widget. Unlike awake and OnLanguageLoaded, this may
// create the manager.
void CxLanguageText::SetTextKey(std::string key) {
    _key = std::move(key);
    if (!Engine::current()) return;
    if (Text* text = InerText())
        if (CxLanguageManager* manager = CxLanguageManager::Instance()) text->setText(manager->GetText(_key));
}

std::string CxLanguageText::GetText() {
    Text* text = InerText();
    return text ? text->text() : std::string();
}

// The key stays, so with a non-empty key the next language load overwrites this text.
void CxLanguageText::SetText(std::string value) {
    if (Text* text = InerText()) text->setText(std::move(value));
}

void CxLanguageText::awake() {
    // An empty key too: it blanks the widget (with the missing-key warning) before the first load.
    if (Text* text = InerText(); text && CxLanguageManager::Valied())
        text->setText(CxLanguageManager::Instance()->GetText(_key));
    CxLanguageComponent::awake();
}

void CxLanguageText::OnLanguageLoaded() {
    if (!_key.empty() && CxLanguageManager::Valied())
        if (Text* text = InerText()) text->setText(CxLanguageManager::Instance()->GetText(_key));
    CxLanguageComponent::OnLanguageLoaded();
}

}  // namespace fern::host::CxLanguage
