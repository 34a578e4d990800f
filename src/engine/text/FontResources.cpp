/*
 * Registers a loader that turns a resource path without extension into a Font. It tries the
 * resources root, then the root's parent, then the system font folders, and the first regular file
 * found decides the result. If that file fails to load, its error is reported and no later place
 * is tried.
 */
#include "engine/text/FontResources.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/text/Font.h"

namespace fern {

namespace {

// In order of preference within a folder.
constexpr const char* kFontExtensions[] = {".ttf", ".otf"};

// A desktop has fonts of its own: a font the application names but does not ship is looked for by its file
// name in the system's font folders (one level of family folders), as a phone falls back to its system fonts.
std::vector<std::filesystem::path> systemFontFolders() {
    std::vector<std::filesystem::path> folders;
    std::error_code ec;
    for (const char* top : {"/usr/share/fonts/truetype", "/usr/share/fonts/opentype"}) {
        if (!std::filesystem::is_directory(top, ec)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(top, ec))
            if (entry.is_directory(ec)) folders.push_back(entry.path());
    }
    // Directory iteration order is unspecified; sorting makes the same folder win on each run when
    // several hold the same file name.
    std::sort(folders.begin(), folders.end());
    return folders;
}

std::unique_ptr<Object> loadFontFile(const std::filesystem::path& file, const std::filesystem::path& base,
                                     std::string& error) {
    FontLoad load = Font::loadFromFile(file);
    if (!load) {
        error = load.error;
        return nullptr;
    }
    // loadFromFile named the font after the file; this drops the extension, so "DejaVuSans.ttf"
    // becomes "DejaVuSans".
    load.font->setName(base.filename().string());
    return std::move(load.font);
}

}  // namespace

void addFontResources(Resources& resources) {
    // The loader captures this by value, so it does not depend on the local after the function
    // returns.
    const std::filesystem::path root = resources.root();
    resources.addLoaderOnce("fonts",
                            [root](const std::filesystem::path& base, const TypeInfo* want,
                                   std::string& error) -> std::unique_ptr<Object> {
                                // Returning null with error untouched declines the request without
                                // reporting a failure.
                                if (!want || !Font::staticType().isA(*want)) return nullptr;
                                // Resources has checked the path: relative, no "..", so both folders contain
                                // what it names.
                                std::filesystem::path relative = base.lexically_relative(root);
                                // The error_code overload keeps a failing file check from
                                // throwing; the candidate just counts as absent.
                                std::error_code ec;
                                for (const std::filesystem::path& folder : {root, root.parent_path()}) {
                                    for (const char* extension : kFontExtensions) {
                                        std::filesystem::path file = folder / relative;
                                        // += appends to the name as it is, so "Sans.Bold" becomes
                                        // "Sans.Bold.ttf"; replace_extension would cut ".Bold".
                                        file += extension;
                                        if (!std::filesystem::is_regular_file(file, ec)) continue;
                                        return loadFontFile(file, base, error);
                                    }
                                }
                                for (const std::filesystem::path& folder : systemFontFolders()) {
                                    for (const char* extension : kFontExtensions) {
                                        // Only the last path component is used here, so
                                        // "Fonts/DejaVuSans" looks for DejaVuSans.ttf in each
                                        // family folder.
                                        std::filesystem::path file = folder / relative.filename();
                                        file += extension;
                                        if (std::filesystem::is_regular_file(file, ec))
                                            return loadFontFile(file, base, error);
                                    }
                                }
                                return nullptr;
                            });
}

}  // namespace fern
