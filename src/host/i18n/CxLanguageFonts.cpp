/*
 * Keeps one CxLanguageFonts component alive and uses it to give text widgets the font of their
 * language. Instance loads the template on first need, and the component registers itself in
 * awake; onDestroy clears the registration, so a later call can load it again.
 */
#include "host/i18n/CxLanguageFonts.h"

#include "engine/core/Engine.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/text/FontResources.h"
#include "engine/ui/Text.h"
#include "host/i18n/LanguageComponents.h"

namespace fern::host::CxLanguage {

Ref<CxLanguageFonts> CxLanguageFonts::_instance;

CxLanguageFonts* CxLanguageFonts::Instance() {
    if (_instance.alive()) return _instance.get();
    Engine* engine = Engine::current();
    if (!engine) {
        Log::error("CxLanguageFonts.Instance: no engine is running");
        return nullptr;
    }
    // The template names its fonts as resources and holds a component of ours.
    registerLanguageComponents();
    addFontResources(engine->resources());
    std::string error;
    Template* tmpl = engine->resources().loadTemplate(kTemplate, &error);
    if (!tmpl) {
        Log::error("CxLanguageFonts.Instance: " + error);
        return nullptr;
    }
    SceneObject* object = instantiate(*engine, *tmpl, nullptr, &error);
    if (!object) {
        Log::error("CxLanguageFonts.Instance: " + error);
        return nullptr;
    }
    // Nothing here assigns _instance: the component's own awake must have done so during
    // instantiate. If it is still unset, the new object is destroyed, or each further call would
    // leave another one behind.
    if (!_instance.alive()) {
        Log::error(std::string("CxLanguageFonts.Instance: the template ") + kTemplate +
                   " holds no CxLanguageFonts");
        engine->world().destroy(object);
        return nullptr;
    }
    return _instance.get();
}

// The pointer leads into m_UITypeFonts and holds only while those lists are unchanged.
const FontNode* CxLanguageFonts::GetFontNode(FontType uiType, std::string_view lang) const {
    for (const UITypeFontsNode& node : m_UITypeFonts) {
        if (node.uiType != uiType) continue;
        for (const FontNode& font : node.fontList)
            if (font.fontName == lang) return &font;
        return nullptr;
    }
    return nullptr;
}

void CxLanguageFonts::awake() {
    if (_instance.alive() && _instance.get() != this) {
        sceneObject()->world().destroy(sceneObject());
        return;
    }
    Engine::current()->scenes().dontDestroyOnLoad(sceneObject());
    _instance = this;
}

void CxLanguageFonts::onDestroy() {
    // A surplus copy destroyed by awake also ends here; the comparison keeps it from clearing the
    // registered instance.
    if (_instance.get() == this) _instance = nullptr;
}

// Without a widget, an instance or a matching font the call does nothing, and the widget keeps its
// current font.
void CxLanguageFontUtility::SetTextFont(Text* text, std::string_view lang, FontType fontType) {
    if (!text) return;
    CxLanguageFonts* fonts = CxLanguageFonts::Instance();
    if (!fonts) return;
    if (const FontNode* node = fonts->GetFontNode(fontType, lang)) text->setFont(node->font.get());
}

}  // namespace fern::host::CxLanguage
