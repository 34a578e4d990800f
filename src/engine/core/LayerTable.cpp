/*
 * Maps the 32 layer numbers to names and back, and turns lists of names into bit masks. load reads
 * the file and passes its text to parse, which fills a separate array and moves it into the table
 * only after every entry was accepted, so a failure leaves the current names untouched. Both
 * getMask overloads rest on nameToLayer.
 */
#include "engine/core/LayerTable.h"

#include <charconv>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace fern {

namespace {
void setBuiltins(std::array<std::string, 32>& names) {
    // Clears every slot first, so layer 3 and those from 6 up end unnamed.
    for (auto& n : names)
        n.clear();
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
}
}  // namespace

LayerTable::LayerTable() {
    setBuiltins(names_);
}

bool LayerTable::load(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return true;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (!parse(text.str(), error)) {
        error = file.string() + ": " + error;
        return false;
    }
    return true;
}

bool LayerTable::parse(std::string_view json, std::string& error) {
    // The last argument turns parse exceptions off; bad text yields a discarded value instead.
    nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    // Either form may also sit under a "layers" key.
    if (doc.is_object() && doc.contains("layers")) doc = doc["layers"];
    std::array<std::string, 32> names;
    setBuiltins(names);
    auto assign = [&](int layer, const nlohmann::json& value) {
        if (layer < 0 || layer > 31) {
            error = "layer " + std::to_string(layer) + " is outside 0..31";
            return false;
        }
        if (!value.is_string()) {
            error = "the name of layer " + std::to_string(layer) + " must be a string";
            return false;
        }
        // An empty name leaves the slot as it was, so an array can skip over a built-in layer
        // without erasing its name.
        if (!value.get<std::string>().empty()) names[static_cast<size_t>(layer)] = value.get<std::string>();
        return true;
    };
    if (doc.is_array()) {
        if (doc.size() > 32) {
            error = "more than 32 layers";
            return false;
        }
        for (size_t i = 0; i < doc.size(); ++i)
            if (!assign(static_cast<int>(i), doc[i])) return false;
    } else if (doc.is_object()) {
        for (auto& [key, value] : doc.items()) {
            int layer = -1;
            auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), layer);
            // The whole key must be a number: "8" passes, while "8a" stops at the letter and is
            // refused. "-1" parses but fails the range check in assign.
            if (ec != std::errc() || end != key.data() + key.size()) {
                error = "'" + key + "' is not a layer number";
                return false;
            }
            if (!assign(layer, value)) return false;
        }
    } else {
        error = "expected an array of names or an object of layer numbers to names";
        return false;
    }
    names_ = std::move(names);
    return true;
}

int LayerTable::nameToLayer(std::string_view name) const {
    // Without this an empty name would match the first unnamed layer.
    if (name.empty()) return -1;
    // When two layers share a name, the lower number wins.
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return static_cast<int>(i);
    return -1;
}

std::string LayerTable::layerToName(int layer) const {
    if (layer < 0 || layer > 31) return {};
    return names_[static_cast<size_t>(layer)];
}

int LayerTable::getMask(const std::vector<std::string>& names) const {
    unsigned mask = 0;
    for (const auto& n : names)
        if (int layer = nameToLayer(n); layer >= 0) mask |= 1u << layer;
    return static_cast<int>(mask);
}

int LayerTable::getMask(std::initializer_list<std::string_view> names) const {
    unsigned mask = 0;
    for (auto n : names)
        if (int layer = nameToLayer(n); layer >= 0) mask |= 1u << layer;
    return static_cast<int>(mask);
}

void LayerTable::setName(int layer, std::string name) {
    if (layer >= 0 && layer <= 31) names_[static_cast<size_t>(layer)] = std::move(name);
}

}  // namespace fern
