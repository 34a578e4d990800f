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

// Lives inside the loader that a Resources object holds, so an entry expires with that object and a later
// Resources at the same address gets a loader of its own.
struct LoaderMark {};

std::vector<std::pair<const Resources*, std::weak_ptr<LoaderMark>>>& installed() {
    static std::vector<std::pair<const Resources*, std::weak_ptr<LoaderMark>>> marks;
    return marks;
}

constexpr const char* kFontExtensions[] = {".ttf", ".otf"};

}  // namespace

void addFontResources(Resources& resources) {
    auto& marks = installed();
    std::erase_if(marks, [](const auto& m) { return m.second.expired(); });
    if (std::any_of(marks.begin(), marks.end(), [&](const auto& m) { return m.first == &resources; })) return;
    auto mark = std::make_shared<LoaderMark>();
    marks.emplace_back(&resources, mark);

    const std::filesystem::path root = resources.root();
    resources.addLoader([mark, root](const std::filesystem::path& base, const TypeInfo* want,
                                     std::string& error) -> std::unique_ptr<Object> {
        (void)mark;  // held, not read: it marks this Resources as served
        if (!want || !Font::staticType().isA(*want)) return nullptr;
        // Resources has checked the path: relative, no "..", so both folders contain what it names.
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
