#pragma once

namespace fern::host {

// Makes the localized components known to scenes, templates and AddComponent by name, with the fields the
// templates fill: CxLanguage.CxLanguageManager, CxLanguageTypeList, CxLanguageFonts, CxLanguageComponent,
// CxLanguageText, CxLanguageImage, CxLanguageTextFont, and ArabicText. The language manager and the font
// table call it before they instantiate their templates, so it runs before any script does. Registers once.
void registerLanguageComponents();

}  // namespace fern::host

