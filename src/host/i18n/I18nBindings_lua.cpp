#include "host/HostBindings.h"

namespace fern::host {

// Localization: the language data, the language manager, the localized components and right-to-left text.
void registerLanguageBindings(lua_State* L) {
    bindLanguageData(L);
    bindLanguageManager(L);
    bindLanguageComponents(L);
    bindArabicText(L);
}

}  // namespace fern::host
