/*
 * Ties a component's life to the language manager's list and relays each language load to one
 * script function, held in a handle node.
 */
#include "host/i18n/CxLanguageComponent.h"

#include "host/i18n/CxLanguageManager.h"

namespace fern::host::CxLanguage {

CxLanguageComponent::CxLanguageComponent() = default;
CxLanguageComponent::~CxLanguageComponent() = default;

void CxLanguageComponent::OnLanguageLoaded() {
    if (_handleNode) _handleNode->CallHandle();
}

bool CxLanguageComponent::RegistLanguageHandle(lua::LuaFunctionRef handle) {
    // The node is made at the first registration, so a component without a script function carries
    // none.
    if (!_handleNode) _handleNode = std::make_unique<LuaHandleNode>();
    return _handleNode->RegistHandle(std::move(handle), true);
}

void CxLanguageComponent::UnRegistLanguageHandle() {
    if (_handleNode) _handleNode->UnRegistHandle();
}

void CxLanguageComponent::awake() {
    if (CxLanguageManager* manager = CxLanguageManager::Instance()) manager->RegistComponent(this);
}

void CxLanguageComponent::onDestroy() {
    // Asked first because Instance() would otherwise make a new manager during teardown.
    if (CxLanguageManager::Valied()) CxLanguageManager::Instance()->UnRegistComponent(this);
    UnRegistLanguageHandle();
}

}  // namespace fern::host::CxLanguage
