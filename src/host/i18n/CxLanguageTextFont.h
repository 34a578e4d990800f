#pragma once

#include <string_view>

#include "engine/core/Ref.h"
#include "engine/text/Font.h"
#include "host/i18n/CxLanguageComponent.h"
#include "host/i18n/CxLanguageFonts.h"

namespace fern {
class Text;
}

namespace fern::host::CxLanguage {

// Would switch its text widget to the language's font of fontType. Creation switches it off (m_Avtive) and
// nothing switches it on again, so the widget keeps its own font and only the script handle hears language
// changes; the switch stays in place for data and scripts that rely on the component being there.
class CxLanguageTextFont : public CxLanguageComponent {
public:
    FERN_OBJECT(CxLanguageTextFont, CxLanguageComponent)

    // Nothing while m_Avtive is false; otherwise the language's font, or the widget's own without one.
    void SetLang(std::string_view type);

    void OnLanguageLoaded() override;
    void awake() override;

    FontType fontType = FontType::FontType_1;
    Ref<Font> m_DefaultFont;
    Ref<Text> m_Text;
    bool m_Avtive = true;
};

}  // namespace fern::host::CxLanguage
