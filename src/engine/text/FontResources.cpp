#include "engine/text/FontResources.h"

#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/text/Font.h"

namespace fern {

namespace {

constexpr const char* kFontExtensions[] = {".ttf", ".otf"};

}  // namespace

void addFontResources(Resources& resources) {
    const std::filesystem::path root = resources.root();
    resources.addLoaderOnce("fonts",
                            [root](const std::filesystem::path& base, const TypeInfo* want,
                                   std::string& error) -> std::unique_ptr<Object> {
                                if (!want || !Font::staticType().isA(*want)) return nullptr;
                                // Resources has checked the path: relative, no "..", so both folders contain
                                // what it names.
                                std::filesystem::path relative = base.lexically_relative(root);
                                std::error_code ec;
                                for (const std::filesystem::path& folder : {root, root.parent_path()}) {
                                    for (const char* extension : kFontExtensions) {
                                        std::filesystem::path file = folder / relative;
                                        file += extension;
                                        if (!std::filesystem::is_regular_file(file, ec)) continue;
                                        FontLoad load = Font::loadFromFile(file);
                                        if (!load) {
                                            error = load.error;
                                            return nullptr;
                                        }
                                        load.font->setName(base.filename().string());
                                        return std::move(load.font);
                                    }
                                }
                                return nullptr;
                            });
}

}  // namespace fern
