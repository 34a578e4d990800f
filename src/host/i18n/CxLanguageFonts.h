#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/text/Font.h"

namespace fern {
class Text;
}

namespace fern::host::CxLanguage {

enum class FontType : int {
    FontType_1 = 0,
    FontType_2 = 1,
    FontType_3 = 2,
    FontType_4 = 3,
    FontType_5 = 4,
    FontType_6 = 5,
    FontType_7 = 6,
    FontType_Count = 7,
};

// One language's font: fontName is the language code.
struct FontNode {
    std::string fontName;
    Ref<Font> font;
};

struct UITypeFontsNode {
    FontType uiType = FontType::FontType_1;
    std::vector<FontNode> fontList;
};

// The fonts of every font type in every language, set in the built-in template "CxLanguageFonts". One
// instance, kept across scene loads; a second copy destroys its own object.
class CxLanguageFonts : public Component {
public:
    FERN_OBJECT(CxLanguageFonts, Component)

    static constexpr const char* kTemplate = "CxLanguageFonts";

    // The instance; when none is live, the template is instantiated and its component becomes it (null, with
    // the reason logged, when the template is missing or has no CxLanguageFonts).
    static CxLanguageFonts* Instance();
    static void Init() { Instance(); }

    // The first node of `uiType`, then in it the first font of `lang`; null when either is missing (a later
    // node of the same type is never looked at).
    const FontNode* GetFontNode(FontType uiType, std::string_view lang) const;

    void awake() override;
    void onDestroy() override;

    std::vector<UITypeFontsNode> m_UITypeFonts;

private:
    static Ref<CxLanguageFonts> _instance;
};

// Sets a text widget's font to the language's font of a type, when there is one.
struct CxLanguageFontUtility {
    static void SetTextFont(Text* text, std::string_view lang, FontType fontType);
};

}  // namespace fern::host::CxLanguage
