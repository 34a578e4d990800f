#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/Object.h"

namespace fern {

// A parsed object template: one object tree in the scene format ({"format": 1, "objects": [ {...} ]}),
// ready to be instantiated. Parsing checks the document's shape; types and fields are checked when the tree
// is built.
class Template : public Object {
public:
    FERN_OBJECT(Template, Object)

    // `source` names the file in error texts.
    static std::unique_ptr<Template> parse(std::string_view json, std::string name, std::string source,
                                           std::string& error);

    const nlohmann::json& root() const { return root_; }
    const std::string& source() const { return source_; }

private:
    Template(std::string name, std::string source, nlohmann::json root)
        : Object(std::move(name)), source_(std::move(source)), root_(std::move(root)) {}

    std::string source_;
    nlohmann::json root_;
};

// Checks the outer shape shared by scenes and templates and returns the "objects" array.
const nlohmann::json* sceneObjectsOf(const nlohmann::json& doc, std::string& error);

}  // namespace fern
