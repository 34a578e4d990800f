/*
 * Finds resources by relative path, loads them once and owns them in a cache keyed by that path.
 * load() first looks for a cached object of the wanted type, then loadUncached() checks the path
 * and tries the added loaders, a template file and finally a text file, in that order. A failure
 * leaves the cache untouched, so a later call searches the disk again. Returned pointers stay
 * owned here and dangle after unloadAll().
 */
#include "engine/core/Resources.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/TextAsset.h"

namespace fern {

namespace {

constexpr std::string_view kTemplateSuffix = ".template.json";

// Resource paths are relative and stay inside the resources folder.
bool validPath(std::string_view path) {
    // Backslashes are refused because the split below knows only '/', and a NUL because C file
    // calls would end the path there.
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
    // The <= lets a trailing slash show up as an empty last part: for "ui/" the second round
    // starts at 3, the length, and refuses it.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view part =
            path.substr(start, slash == std::string_view::npos ? path.size() - start : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

bool readFile(const std::filesystem::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::stringstream text;
    text << in.rdbuf();
    out = text.str();
    // An empty file counts as read: copying nothing sets the fail bit on the string stream, not on
    // the file stream.
    return !in.bad();
}

bool wants(const TypeInfo* want, const TypeInfo& type) {
    return !want || type.isA(*want);
}

}  // namespace

Resources::Resources(std::filesystem::path root) : root_(std::move(root)) {}

Resources::~Resources() {
    unloadAll();
}

bool Resources::addLoaderOnce(std::string_view name, Loader loader) {
    // The names serve this check alone; the loaders themselves are stored unnamed and tried in the
    // order they were added.
    if (std::find(namedLoaders_.begin(), namedLoaders_.end(), name) != namedLoaders_.end()) return false;
    namedLoaders_.emplace_back(name);
    addLoader(std::move(loader));
    return true;
}

void Resources::unloadAll() {
    for (auto& [path, objects] : cache_)
        for (auto& object : objects)
            releaseObject(*object);
    cache_.clear();
}

Object* Resources::load(std::string_view path, const TypeInfo* type, std::string* error) {
    auto cached = cache_.find(path);
    // Without a type the object loaded first wins, so a text file cached earlier is returned even
    // where a fresh search would prefer the template.
    if (cached != cache_.end())
        for (auto& object : cached->second)
            if (wants(type, object->type())) return object.get();
    std::string why;
    std::unique_ptr<Object> object = loadUncached(path, type, why);
    if (!object) {
        if (why.empty()) why = "no resource '" + std::string(path) + "'";
        if (error)
            *error = why;
        else
            Log::warning(why);
        return nullptr;
    }
    Object* raw = object.get();
    if (cached == cache_.end())
        cached = cache_.emplace(std::string(path), std::vector<std::unique_ptr<Object>>()).first;
    cached->second.push_back(std::move(object));
    return raw;
}

Template* Resources::loadTemplate(std::string_view path, std::string* error) {
    // Accepts the full file name too: "ui/Panel.template.json" becomes "ui/Panel" and shares its
    // cache entry.
    if (path.ends_with(kTemplateSuffix)) path.remove_suffix(kTemplateSuffix.size());
    return static_cast<Template*>(load(path, &Template::staticType(), error));
}

std::unique_ptr<Object> Resources::loadUncached(std::string_view path, const TypeInfo* type,
                                                std::string& error) {
    if (!validPath(path)) {
        error = "bad resource path '" + std::string(path) + "'";
        return nullptr;
    }
    std::filesystem::path base = root_ / std::filesystem::path(std::string(path));
    for (auto& loader : loaders_) {
        std::unique_ptr<Object> object = loader(base, type, error);
        if (object) return object;
        // A loader that returns null with an error ends the search; null without one passes the
        // path on to the next loader.
        if (!error.empty()) return nullptr;
    }
    std::error_code ec;
    std::string name = base.filename().string();
    if (wants(type, Template::staticType())) {
        std::filesystem::path file = base;
        // Appending keeps dots in the name, where replacing the extension would turn "v1.2" into
        // "v1.template.json".
        file += kTemplateSuffix;
        if (std::filesystem::is_regular_file(file, ec)) {
            std::string text;
            if (!readFile(file, text)) {
                error = "cannot read " + file.string();
                return nullptr;
            }
            // A parse failure is final: no text file is tried instead.
            return Template::parse(text, name,
                                   "Resources/" + std::string(path) + std::string(kTemplateSuffix), error);
        }
    }
    if (wants(type, TextAsset::staticType())) {
        // The exact file when the path has its extension, else the first file named <path>.<ext>.
        std::vector<std::filesystem::path> candidates;
        if (std::filesystem::is_regular_file(base, ec)) candidates.push_back(base);
        std::filesystem::path dir = base.parent_path();
        if (candidates.empty() && std::filesystem::is_directory(dir, ec)) {
            for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
                std::string file = entry.path().filename().string();
                if (!entry.is_regular_file(ec) || file.ends_with(kTemplateSuffix)) continue;
                // For "Panel" this takes "Panel.txt" and "Panel.old.txt" but not "Panel2.txt".
                if (file.size() > name.size() && file.compare(0, name.size(), name) == 0 &&
                    file[name.size()] == '.')
                    candidates.push_back(entry.path());
            }
            // Directory order is unspecified, so sorting makes the choice repeatable: Panel.csv
            // comes before Panel.txt.
            std::sort(candidates.begin(), candidates.end());
        }
        if (!candidates.empty()) {
            std::string bytes;
            if (!readFile(candidates.front(), bytes)) {
                error = "cannot read " + candidates.front().string();
                return nullptr;
            }
            return std::make_unique<TextAsset>(name, std::move(bytes));
        }
    }
    return nullptr;
}

}  // namespace fern
