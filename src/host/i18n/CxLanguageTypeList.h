#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace fern::host::CxLanguage {

// The language code for each of the engine's system-language numbers (SystemLanguage, 0..42, 42 unknown):
// which language a first start picks for the device's language. Placed in the built-in template
// "LangTypes", which fills Dict.
class CxLanguageTypeList : public Component {
public:
    FERN_OBJECT(CxLanguageTypeList, Component)

    static constexpr int kLanguageCount = 43;

    // Dict[l] when l is an index of the list; otherwise the list is padded with "" to 43 entries and entry 42
    // (the unknown language) answers.
    std::string LangType(int l);
    // Pads the list with "" to 43 entries, then sets entry l; an l outside the list is refused with a warning.
    void SetLangType(int l, std::string str);

    std::vector<std::string> Dict;

private:
    void pad();
};

}  // namespace fern::host::CxLanguage
