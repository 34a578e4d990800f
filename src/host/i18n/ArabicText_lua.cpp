/*
 * Exposes the Arabic text component to Lua, registering the language components with the engine
 * first.
 */
#include "engine/lua/Class.h"
#include "engine/ui/InputField.h"
#include "host/HostBindings.h"
#include "host/i18n/ArabicText.h"
#include "host/i18n/LanguageComponents.h"

namespace fern::host {

void bindArabicText(lua_State* L) {
    registerLanguageComponents();
    // RefrenceInput goes through a getter and a setter because the member is a Ref, while scripts
    // pass and receive the InputField itself.
    lua::Class<ArabicText>(L, "ArabicText")
        .base<Component>()
        .field("Text", &ArabicText::Text)
        .property(
            "RefrenceInput", [](const ArabicText& a) { return a.RefrenceInput.get(); },
            [](ArabicText& a, InputField* input) { a.RefrenceInput = input; })
        .field("ShowTashkeel", &ArabicText::ShowTashkeel)
        .field("UseHinduNumbers", &ArabicText::UseHinduNumbers);
}

}  // namespace fern::host
