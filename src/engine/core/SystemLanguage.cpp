/*
 * Translates between SystemLanguage values, their names and locale strings. Names go through a
 * table indexed by the enum's number, and locales through a list of language codes, with Chinese
 * and the C and POSIX locales handled apart. systemLanguageOf joins both ways, trying the text as
 * a name before reading it as a locale.
 */
#include "engine/core/SystemLanguage.h"
#include "engine/core/AsciiCase.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

namespace fern {

namespace {

using L = SystemLanguage;

// The position is the enum's value, so the order must follow SystemLanguage exactly; a new
// language needs its entry at the same index and a higher kSystemLanguageCount.
constexpr const char* kNames[kSystemLanguageCount] = {
    "Afrikaans",
    "Arabic",
    "Basque",
    "Belarusian",
    "Bulgarian",
    "Catalan",
    "Chinese",
    "Czech",
    "Danish",
    "Dutch",
    "English",
    "Estonian",
    "Faroese",
    "Finnish",
    "French",
    "German",
    "Greek",
    "Hebrew",
    "Hungarian",
    "Icelandic",
    "Indonesian",
    "Italian",
    "Japanese",
    "Korean",
    "Latvian",
    "Lithuanian",
    "Norwegian",
    "Polish",
    "Portuguese",
    "Romanian",
    "Russian",
    "SerboCroatian",
    "Slovak",
    "Slovenian",
    "Spanish",
    "Swedish",
    "Thai",
    "Turkish",
    "Ukrainian",
    "Vietnamese",
    "ChineseSimplified",
    "ChineseTraditional",
    "Unknown",
};

// Language parts of locales; Chinese is decided apart because its script depends on the region.
constexpr std::pair<const char*, L> kCodes[] = {
    {"af", L::Afrikaans},     {"ar", L::Arabic},        {"eu", L::Basque},        {"be", L::Belarusian},
    {"bg", L::Bulgarian},     {"ca", L::Catalan},       {"cs", L::Czech},         {"da", L::Danish},
    {"nl", L::Dutch},         {"en", L::English},       {"et", L::Estonian},      {"fo", L::Faroese},
    {"fi", L::Finnish},       {"fr", L::French},        {"de", L::German},        {"el", L::Greek},
    {"he", L::Hebrew},        {"iw", L::Hebrew},        {"hu", L::Hungarian},     {"is", L::Icelandic},
    {"id", L::Indonesian},    {"in", L::Indonesian},    {"it", L::Italian},       {"ja", L::Japanese},
    {"ko", L::Korean},        {"lv", L::Latvian},       {"lt", L::Lithuanian},    {"nb", L::Norwegian},
    {"nn", L::Norwegian},     {"no", L::Norwegian},     {"pl", L::Polish},        {"pt", L::Portuguese},
    {"ro", L::Romanian},      {"ru", L::Russian},       {"sr", L::SerboCroatian}, {"hr", L::SerboCroatian},
    {"bs", L::SerboCroatian}, {"sh", L::SerboCroatian}, {"sk", L::Slovak},        {"sl", L::Slovenian},
    {"es", L::Spanish},       {"sv", L::Swedish},       {"th", L::Thai},          {"tr", L::Turkish},
    {"uk", L::Ukrainian},     {"vi", L::Vietnamese},
};

}  // namespace

const char* systemLanguageName(SystemLanguage language) {
    // The number may come from a cast and lie outside the enum, so it is range-checked before it
    // indexes the table.
    int n = static_cast<int>(language);
    return n >= 0 && n < kSystemLanguageCount ? kNames[n] : kNames[static_cast<int>(L::Unknown)];
}

std::optional<SystemLanguage> systemLanguageFromName(std::string_view name) {
    // Both sides are lowercased, so "english" and "ENGLISH" find the same entry. "Unknown" is a
    // name too and gives Unknown, not an empty result.
    std::string wanted = asciiLower(name);
    for (int n = 0; n < kSystemLanguageCount; ++n)
        if (asciiLower(kNames[n]) == wanted) return static_cast<SystemLanguage>(n);
    return std::nullopt;
}

SystemLanguage systemLanguageFromLocale(std::string_view locale) {
    std::string l = asciiLower(locale);
    // This has to come before the code lookup, where "c" and "posix" have no entry and would end
    // as Unknown.
    if (l.empty() || l == "c" || l.starts_with("c.") || l == "posix") return L::English;
    // When no separator is found, substr takes the whole text: "en_us.utf-8" gives "en", and "fr"
    // stays "fr".
    std::string lang = l.substr(0, l.find_first_of("_.@-"));
    if (lang == "zh") {
        std::string rest = l.substr(lang.size());
        // The markers are looked for anywhere after "zh": "zh-hant-sg" is traditional by its
        // script, "zh_tw" by its region, while "zh_cn" and a bare "zh" are simplified.
        bool traditional = rest.find("tw") != std::string::npos || rest.find("hk") != std::string::npos ||
                           rest.find("mo") != std::string::npos || rest.find("hant") != std::string::npos;
        return traditional ? L::ChineseTraditional : L::ChineseSimplified;
    }
    // The whole language part must match, so a three-letter code such as "eng" is Unknown.
    for (const auto& [code, language] : kCodes)
        if (lang == code) return language;
    return L::Unknown;
}

SystemLanguage systemLanguageOf(std::string_view nameOrLocale) {
    // The name must be tried first: "Chinese" is a known name, but read as a locale it would give
    // Unknown.
    if (auto named = systemLanguageFromName(nameOrLocale)) return *named;
    return systemLanguageFromLocale(nameOrLocale);
}

}  // namespace fern
