#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fern::tools {

// One file cut from a language table: its name in the resource folder and its bytes.
struct LanguageFile {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// The same cut in memory: the language list first, then one file per language in the table's order. False
// (with the reason) under the rules of packLanguage; `files` is then untouched.
bool cutLanguage(const std::filesystem::path& table, std::vector<LanguageFile>& files, std::string& error);

// Cuts a full language table (the JSON form of CxLanguageDatas) into the files the game reads: the
// language list "languageDesc.bytes" and one text file "language1_3_<code>.bytes" per listed language,
// written into `outDir` (created when missing). Nothing is written unless every file could be made: the
// table must read, list at least one language, and each code must be unique and usable as a file name.
// Every file is replaced atomically. False with the reason in `error`; `written` gets the paths in the
// order they were written.
bool packLanguage(const std::filesystem::path& table, const std::filesystem::path& outDir,
                  std::vector<std::filesystem::path>& written, std::string& error);

}  // namespace fern::tools
