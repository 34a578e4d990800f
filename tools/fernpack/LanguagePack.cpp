/*
 * Splits one JSON language table into the separate binary files of the game's resource folder.
 * cutLanguage parses the table and builds the files in memory, and packLanguage calls it first,
 * then creates the folder and writes the results in the same order. Bad input is thus reported
 * before the disk is touched.
 */
#include "LanguagePack.h"

#include <cstdint>
#include <optional>
#include <set>
#include <utility>

#include "ToolOptions.h"
#include "engine/io/Files.h"
#include "host/i18n/CxLanguageConfig.h"
#include "host/i18n/CxLanguageDatas.h"
#include "host/update/BitRecover.h"

namespace fern::tools {

namespace {

using host::CxLanguage::CxLanguageConfig;
using host::CxLanguage::CxLanguageDatas;

}  // namespace

bool cutLanguage(const std::filesystem::path& table, std::vector<LanguageFile>& files, std::string& error) {
    std::optional<std::string> text = readTextFile(table, &error);
    if (!text) return false;
    std::optional<CxLanguageDatas> datas = CxLanguageDatas::FromJson(*text);
    if (!datas) return fail(error, table.string() + " is not the JSON form of a language table");
    const auto& languages = datas->GetLanguageDesc().languages;
    if (languages.empty()) return fail(error, table.string() + " lists no language");

    std::vector<LanguageFile> cut;
    std::set<std::string> seen;
    try {
        // The list of languages goes first, so it is also the first file packLanguage writes.
        cut.push_back({CxLanguageConfig::s_byteDescTmpFile, datas->GetLanguageDesc().ToBytes()});
        for (const auto& language : languages) {
            const std::string& code = language.langType;
            // The code becomes part of a file name, so it is checked before the name is formatted.
            // With the code "fr" the file is language1_3_fr.bytes.
            if (!CxLanguageConfig::IsFileSafeCode(code))
                return fail(error, "the language code '" + code + "' cannot name a file");
            // A repeated code would give two entries with one name, and the later write would
            // replace the earlier file. insert reports false in `second` when the code is already
            // in the set.
            if (!seen.insert(code).second) return fail(error, "the language '" + code + "' is listed twice");
            cut.push_back({CxLanguageConfig::Format(CxLanguageConfig::s_byteTmpFile, code),
                           datas->ResetLanguageData(code).ToBytes()});
        }
    } catch (const host::BitRecoverError& e) {
        return fail(error, std::string("cannot write the language files: ") + e.what());
    }
    // `files` is replaced only here, after the last step that can fail.
    files = std::move(cut);
    return true;
}

bool packLanguage(const std::filesystem::path& table, const std::filesystem::path& outDir,
                  std::vector<std::filesystem::path>& written, std::string& error) {
    // Everything is made in memory first, so a bad language or an oversized text leaves no half-written set.
    std::vector<LanguageFile> files;
    if (!cutLanguage(table, files, error)) return false;
    if (!ensureDirectory(outDir, &error)) return false;
    // Replacement is atomic for each file, not for the set: if the third of five fails, the first
    // two stay on disk and are already listed in `written`, which is appended to and not cleared.
    for (const LanguageFile& file : files) {
        std::filesystem::path path = outDir / file.name;
        if (!writeFileAtomic(path, file.bytes, &error)) return false;
        written.push_back(path);
    }
    return true;
}

}  // namespace fern::tools
