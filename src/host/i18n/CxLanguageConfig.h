#pragma once

#include <string>
#include <string_view>

namespace fern::host::CxLanguage {

// File names, folders and stored-setting keys of the localization. The game itself reads s_editorDLangType
// (the default and fallback language), s_gameLangKey (where the chosen language is stored),
// s_byteTmpFile and s_byteDescTmpFile (the in-app file names) and, inside the authoring editor,
// s_unitBytesPath and s_descBytesPath; the rest serve the authoring tools. "{0}" in a name stands for a
// language code (Format).
struct CxLanguageConfig {
    static std::string s_key_lname;
    static std::string s_key_uitext;
    static std::string s_key_useInGame;
    static std::string s_editorDLangType;
    static std::string s_editLanguageTypeKey;
    static std::string s_gameDLangType;
    static std::string s_gameLangKey;
    static std::string s_dataPath;
    static std::string s_dataUnitPath;
    static std::string s_jsonFile;
    static std::string s_byteFile;
    static std::string s_jsonTmpFile;
    static std::string s_byteTmpFile;
    static std::string s_jsonDescTmpFile;
    static std::string s_byteDescTmpFile;
    static std::string s_luaPath;
    static std::string s_luaKeys;
    static std::string s_luaLangs;
    static std::string s_languageXls;
    static std::string s_dataJsonPath;
    static std::string s_dataBytesPath;
    static std::string s_unitJsonPath;
    static std::string s_unitBytesPath;
    static std::string s_descJsonPath;
    static std::string s_descBytesPath;

    // `pattern` with every "{0}" replaced by `code`.
    static std::string Format(std::string_view pattern, std::string_view code);
    // Whether a language code can name a file: letters, digits, '-', '_' and '.', not starting with '.'.
    // Codes come from the language files and the store, so they are checked before they become a path.
    static bool IsFileSafeCode(std::string_view code);
};

}  // namespace fern::host::CxLanguage
