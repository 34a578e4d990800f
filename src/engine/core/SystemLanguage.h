#pragma once

#include <optional>
#include <string_view>

namespace fern {

// The device language as a number, in the usual engine's order (so game data keyed by it stays portable):
//
//    0 Afrikaans     1 Arabic        2 Basque        3 Belarusian    4 Bulgarian     5 Catalan
//    6 Chinese       7 Czech         8 Danish        9 Dutch        10 English      11 Estonian
//   12 Faroese      13 Finnish      14 French       15 German       16 Greek        17 Hebrew
//   18 Hungarian    19 Icelandic    20 Indonesian   21 Italian      22 Japanese     23 Korean
//   24 Latvian      25 Lithuanian   26 Norwegian    27 Polish       28 Portuguese   29 Romanian
//   30 Russian      31 SerboCroatian 32 Slovak      33 Slovenian    34 Spanish      35 Swedish
//   36 Thai         37 Turkish      38 Ukrainian    39 Vietnamese   40 ChineseSimplified
//   41 ChineseTraditional           42 Unknown
//
// Locales map by their language part (ISO 639-1, case-insensitive, before any "_", "-", "." or "@"):
// af ar eu be bg ca cs da nl en et fo fi fr de el he/iw hu is id/in it ja ko lv lt nb/nn/no pl pt ro ru
// sr/hr/bs/sh sk sl es sv th tr uk vi. "zh" is ChineseTraditional when the rest names Taiwan, Hong Kong,
// Macau or the traditional script ("tw", "hk", "mo", "hant"), else ChineseSimplified; plain Chinese (6) is
// only reached by name. "C", "POSIX" and an empty locale are English; anything else is Unknown.
enum class SystemLanguage : int {
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hungarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42,
};

inline constexpr int kSystemLanguageCount = 43;

// "English", "ChineseSimplified", ...; "Unknown" for numbers outside the table.
const char* systemLanguageName(SystemLanguage language);
// The language of a name as systemLanguageName writes it (any letter case); nothing for other texts.
std::optional<SystemLanguage> systemLanguageFromName(std::string_view name);
// The language of a locale or a bare language code: "en", "en_US", "fr_FR.UTF-8", "zh-Hant", "sr@latin".
SystemLanguage systemLanguageFromLocale(std::string_view locale);
// A name first, then a locale: what a device-language setting may hold.
SystemLanguage systemLanguageOf(std::string_view nameOrLocale);

}  // namespace fern
