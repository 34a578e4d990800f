#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"

namespace fern {

class Template;

// Built-in resources under <app>/Data/Resources, looked up by path without extension: "ui/Panel" finds
// ui/Panel.template.json (a Template) or a file ui/Panel.<ext> (a TextAsset with its bytes). Other modules
// add loaders for their asset types (tried first). Loaded resources are cached and owned here until
// unloadAll().
class Resources {
public:
    // Returns the resource for the path, or null when this loader does not handle it. `base` is the absolute
    // path without extension; `want` the requested type or null for any.
    using Loader = std::function<std::unique_ptr<Object>(const std::filesystem::path& base,
                                                         const TypeInfo* want, std::string& error)>;

    explicit Resources(std::filesystem::path root);
    ~Resources();

    // Null when nothing of the (optional) type is at the path; the reason goes to `error` when given,
    // else to the log as a warning.
    Object* load(std::string_view path, const TypeInfo* type = nullptr, std::string* error = nullptr);
    template <class T>
    T* load(std::string_view path, std::string* error = nullptr) {
        return static_cast<T*>(load(path, &T::staticType(), error));
    }
    Template* loadTemplate(std::string_view path, std::string* error = nullptr);

    void addLoader(Loader loader) { loaders_.push_back(std::move(loader)); }
    // Adds the loader unless one was added under the same name before (modules that install their loader
    // from several places); false when it was already there.
    bool addLoaderOnce(std::string_view name, Loader loader);
    void unloadAll();
    const std::filesystem::path& root() const { return root_; }

private:
    std::unique_ptr<Object> loadUncached(std::string_view path, const TypeInfo* type, std::string& error);

    std::filesystem::path root_;
    std::vector<Loader> loaders_;
    std::vector<std::string> namedLoaders_;
    // Per path, everything loaded from it (a template and a file of the same name are two resources).
    std::map<std::string, std::vector<std::unique_ptr<Object>>, std::less<>> cache_;
};

}  // namespace fern
