/*
 * Maps device language numbers to language codes, growing the list to full size when needed.
 */
#include "host/i18n/CxLanguageTypeList.h"

#include "engine/core/Log.h"

namespace fern::host::CxLanguage {

void CxLanguageTypeList::pad() {
    if (Dict.size() < static_cast<size_t>(kLanguageCount)) Dict.resize(kLanguageCount);
}

std::string CxLanguageTypeList::LangType(int l) {
    // With 3 entries, 2 gives Dict[2], while 7 or -1 pads the list and gives entry 42, then "".
    if (l >= 0 && static_cast<size_t>(l) < Dict.size()) return Dict[l];
    pad();
    return Dict[kLanguageCount - 1];
}

void CxLanguageTypeList::SetLangType(int l, std::string str) {
    pad();
    if (l < 0 || static_cast<size_t>(l) >= Dict.size()) {
        Log::warning("CxLanguageTypeList.SetLangType: no language number " + std::to_string(l));
        return;
    }
    Dict[l] = std::move(str);
}

}  // namespace fern::host::CxLanguage
