#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Sprite.h"
#include "host/i18n/CxLanguageComponent.h"

namespace fern::host::CxLanguage {

// The picture of one language.
struct CxLangImageNode {
    std::string lang;
    Ref<Sprite> sprite;
};

// Shows the current language's sprite in the image widget of its scene object.
class CxLanguageImage : public CxLanguageComponent {
public:
    FERN_OBJECT(CxLanguageImage, CxLanguageComponent)

    // The first entry of `type` gives the sprite; without one the image stays as it is.
    void SetLang(std::string_view type);

    void OnLanguageLoaded() override;
    void awake() override;

    std::vector<CxLangImageNode> m_sprites;
};

}  // namespace fern::host::CxLanguage
