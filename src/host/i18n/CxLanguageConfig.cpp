/*
 * Holds the names, keys and paths of the language data, and two helpers for language codes. Some
 * file names are patterns with a {0} slot, which Format fills with a code, and IsFileSafeCode
 * tells whether a code is fit to stand in such a name.
 */
#include "host/i18n/CxLanguageConfig.h"

namespace fern::host::CxLanguage {

// Defined here, in this order, so that the combined paths see their parts already set.
std::string CxLanguageConfig::s_key_lname = "__LangName__";
std::string CxLanguageConfig::s_key_uitext = "__UIText__";
std::string CxLanguageConfig::s_key_useInGame = "__UseInGame__";
std::string CxLanguageConfig::s_editorDLangType = "en";
std::string CxLanguageConfig::s_editLanguageTypeKey = "__key_cxlanguage_curLangType";
std::string CxLanguageConfig::s_gameDLangType = "en";
std::string CxLanguageConfig::s_gameLangKey = "_cx_lang_type_key_";
std::string CxLanguageConfig::s_dataPath = "CxLangeage/DatasStore/";
std::string CxLanguageConfig::s_dataUnitPath = "CxLangeage/DatasStore/UnitStore/";
std::string CxLanguageConfig::s_jsonFile = "language1_2.json";
std::string CxLanguageConfig::s_byteFile = "language1_2.bytes";
std::string CxLanguageConfig::s_jsonTmpFile = "language1_3_{0}.json";
std::string CxLanguageConfig::s_byteTmpFile = "language1_3_{0}.bytes";
std::string CxLanguageConfig::s_jsonDescTmpFile = "languageDesc.json";
std::string CxLanguageConfig::s_byteDescTmpFile = "languageDesc.bytes";
std::string CxLanguageConfig::s_luaPath = "../GameScripts/GameData/";
std::string CxLanguageConfig::s_luaKeys = "CxLangKeys.lua";
std::string CxLanguageConfig::s_luaLangs = "CxLangTypes.lua";
// The combined paths are joined once, when the statics are initialized; assigning a new s_dataPath
// later does not change them.
std::string CxLanguageConfig::s_languageXls = s_dataPath + "language.xlsx";
std::string CxLanguageConfig::s_dataJsonPath = s_dataPath + s_jsonFile;
std::string CxLanguageConfig::s_dataBytesPath = s_dataPath + s_byteFile;
// The slot survives the joining, so this is still a pattern: with "en", Format makes it
// "CxLangeage/DatasStore/UnitStore/language1_3_en.json".
std::string CxLanguageConfig::s_unitJsonPath = s_dataUnitPath + s_jsonTmpFile;
std::string CxLanguageConfig::s_unitBytesPath = s_dataUnitPath + s_byteTmpFile;
std::string CxLanguageConfig::s_descJsonPath = s_dataUnitPath + s_jsonDescTmpFile;
std::string CxLanguageConfig::s_descBytesPath = s_dataUnitPath + s_byteDescTmpFile;

std::string CxLanguageConfig::Format(std::string_view pattern, std::string_view code) {
    constexpr std::string_view kSlot = "{0}";
    std::string out;
    size_t from = 0;
    // The search runs over the pattern and never over the output, so a code that itself contains
    // {0} is not expanded again. A pattern without a slot comes back unchanged.
    for (size_t at = pattern.find(kSlot); at != std::string_view::npos; at = pattern.find(kSlot, from)) {
        out.append(pattern.substr(from, at - from));
        out.append(code);
        from = at + kSlot.size();
    }
    out.append(pattern.substr(from));
    return out;
}

bool CxLanguageConfig::IsFileSafeCode(std::string_view code) {
    // Refusing a leading dot rules out "." and "..", which name directories, while a dot further
    // in is accepted.
    if (code.empty() || code.front() == '.') return false;
    for (char c : code) {
        // Only ASCII letters, digits and these three signs pass, whatever the locale: "zh-CN" is
        // accepted, while "a/b" fails at the slash, so a code cannot add a directory level to the
        // path.
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_' || c == '.';
        if (!plain) return false;
    }
    return true;
}

}  // namespace fern::host::CxLanguage
