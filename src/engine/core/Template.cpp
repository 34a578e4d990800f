/*
 * Checks the JSON document that scenes and templates share and builds a Template from one. parse()
 * reads the text, has sceneObjectsOf check the format number, the objects array and the nesting
 * depth, then requires a single tree and keeps a copy of it. Failures return null with a reason in
 * error, which parse() prefixes with the source.
 */
#include "engine/core/Template.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Transform.h"

namespace fern {

const nlohmann::json* sceneObjectsOf(const nlohmann::json& doc, std::string& error) {
    if (!doc.is_object()) {
        error = "the document must be a JSON object";
        return nullptr;
    }
    auto format = doc.find("format");
    if (format == doc.end()) {
        error = "missing \"format\"";
        return nullptr;
    }
    // Only an integer is accepted, so 1.0 and "1" are refused like any other format.
    if (!format->is_number_integer() || format->get<int64_t>() != 1) {
        error = "unsupported format " + format->dump() + " (expected 1)";
        return nullptr;
    }
    auto objects = doc.find("objects");
    if (objects == doc.end() || !objects->is_array()) {
        error = "missing \"objects\" array";
        return nullptr;
    }
    // Checked when the file is read, without recursion, so that a template too deep to build is refused at
    // once rather than when it is first instantiated.
    std::vector<std::pair<const nlohmann::json*, int>> pending;
    // Top-level objects count as depth 1, so a chain of exactly kMaxSceneDepth objects still
    // passes.
    for (const nlohmann::json& object : *objects)
        pending.emplace_back(&object, 1);
    while (!pending.empty()) {
        auto [object, depth] = pending.back();
        pending.pop_back();
        if (depth > kMaxSceneDepth) {
            error = "objects nest deeper than " + std::to_string(kMaxSceneDepth) +
                    " levels (\"children\" inside \"children\")";
            return nullptr;
        }
        // Entries of the wrong shape are passed over, not refused; this loop judges depth alone.
        if (!object->is_object()) continue;
        auto children = object->find("children");
        if (children == object->end() || !children->is_array()) continue;
        for (const nlohmann::json& child : *children)
            pending.emplace_back(&child, depth + 1);
    }
    // The pointer leads into doc and is good only as long as doc lives unchanged.
    return &*objects;
}

std::unique_ptr<Template> Template::parse(std::string_view json, std::string name, std::string source,
                                          std::string& error) {
    // With exceptions switched off, bad JSON comes back as a discarded value, tested next.
    nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded()) {
        error = source + ": not valid JSON";
        return nullptr;
    }
    const nlohmann::json* objects = sceneObjectsOf(doc, error);
    if (!objects) {
        error = source + ": " + error;
        return nullptr;
    }
    if (objects->size() != 1 || !(*objects)[0].is_object()) {
        error = source + ": a template holds exactly one object tree";
        return nullptr;
    }
    // The tree is copied because doc, which objects points into, ends with this function.
    nlohmann::json root = (*objects)[0];
    // The constructor is private, so make_unique could not call it.
    return std::unique_ptr<Template>(new Template(std::move(name), std::move(source), std::move(root)));
}

}  // namespace fern
