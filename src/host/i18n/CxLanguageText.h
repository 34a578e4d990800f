#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "host/i18n/CxLanguageComponent.h"

namespace fern {
class Text;
}

namespace fern::host::CxLanguage {

// Carried for the authoring tools; the text does not depend on it.
enum class UIType : int { UI_1 = 0, UI_2 = 1, UI_3 = 2, UI_4 = 3, UI_Count = 4 };

// Shows the current language's text for a key in the text widget of its scene object, and follows language
// changes. An empty key blanks the widget at creation and is left alone afterwards.
class CxLanguageText : public CxLanguageComponent {
public:
    FERN_OBJECT(CxLanguageText, CxLanguageComponent)

    // The text widget of the same scene object, looked up once.
    Text* InerText();
    const std::string& TextKey() const { return _key; }
    // Stores the key and shows its text at once.
    void SetTextKey(std::string key);
    // The widget's text as it is ("" without a widget); setting writes it without a look-up.
    std::string GetText();
    void SetText(std::string text);

    void OnLanguageLoaded() override;
    void awake() override;

    UIType uiType = UIType::UI_1;
    std::string _key;

private:
    Ref<Text> _text;
};

}  // namespace fern::host::CxLanguage
