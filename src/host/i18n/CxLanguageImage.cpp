/*
 * Shows the sprite that belongs to the current language, chosen when the component awakes and
 * again when a language has loaded.
 */
#include "host/i18n/CxLanguageImage.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "host/i18n/CxLanguageManager.h"

namespace fern::host::CxLanguage {

// The first node with the language wins; without a match the image keeps its present sprite.
void CxLanguageImage::SetLang(std::string_view type) {
    for (const CxLangImageNode& node : m_sprites) {
        if (node.lang != type) continue;
        if (Image* image = getComponent<Image>()) image->setSprite(node.sprite.get());
        return;
    }
}

void CxLanguageImage::awake() {
    if (CxLanguageManager::Valied()) SetLang(CxLanguageManager::Instance()->curLangType());
    CxLanguageComponent::awake();
}

void CxLanguageImage::OnLanguageLoaded() {
    if (CxLanguageManager::Valied()) SetLang(CxLanguageManager::Instance()->curLangType());
    CxLanguageComponent::OnLanguageLoaded();
}

}  // namespace fern::host::CxLanguage
