/*
 * Keeps a symmetric 32 by 32 table of bits telling which layers collide, and fills it from JSON
 * text. load reads the file and hands its text to parse, which resolves both entries of a pair
 * through layerOfEntry and clears the pair with set. Names are looked up in the LayerTable passed
 * in, so that table must be filled before parse runs. A failure travels back as false, with each
 * level putting its own context in front of the reason.
 */
#include "engine/physics/LayerCollisionMatrix.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/LayerTable.h"

namespace fern {

namespace {

// A layer given by name or number; -1 with the reason when it is neither.
int layerOfEntry(const nlohmann::json& entry, const LayerTable& names, std::string& error) {
    if (entry.is_number_integer()) {
        // Read as 64 bits so the range check comes before the narrowing to int; a large number
        // cannot wrap into 0..31.
        auto layer = entry.get<int64_t>();
        if (layer >= 0 && layer <= 31) return static_cast<int>(layer);
        error = "layer " + entry.dump() + " is outside 0..31";
        return -1;
    }
    if (entry.is_string()) {
        int layer = names.nameToLayer(entry.get<std::string>());
        if (layer < 0) error = "no layer is named '" + entry.get<std::string>() + "'";
        return layer;
    }
    error = "a layer is a name or a number, not " + entry.dump();
    return -1;
}

}  // namespace

bool LayerCollisionMatrix::collide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (rows[static_cast<size_t>(a)] >> b) & 1u;
}

void LayerCollisionMatrix::set(int a, int b, bool collide) {
    // Shifting a 32-bit value by 32 or more is undefined, so layers outside the range are ignored
    // here and collide with nothing above.
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    auto apply = [collide](uint32_t& row, int bit) {
        if (collide)
            row |= 1u << bit;
        else
            row &= ~(1u << bit);
    };
    // Both rows are written to keep collide(a, b) equal to collide(b, a): set(8, 11, false) clears
    // bit 11 of row 8 and bit 8 of row 11.
    apply(rows[static_cast<size_t>(a)], b);
    apply(rows[static_cast<size_t>(b)], a);
}

bool LayerCollisionMatrix::parse(std::string_view json, const LayerTable& names, std::string& error) {
    nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    if (!doc.is_object() || !doc.contains("ignoreCollisions")) return true;
    const nlohmann::json& pairs = doc["ignoreCollisions"];
    if (!pairs.is_array()) {
        error = "ignoreCollisions must be an array of layer pairs";
        return false;
    }
    // Pairs go into a fresh, fully colliding matrix, so an error in a later pair leaves rows
    // untouched and nothing from an earlier parse is carried over.
    LayerCollisionMatrix parsed;
    for (const nlohmann::json& pair : pairs) {
        if (!pair.is_array() || pair.size() != 2) {
            error = "ignoreCollisions: " + pair.dump() + " is not a pair of layers";
            return false;
        }
        int a = layerOfEntry(pair[0], names, error);
        // The second entry is not resolved after a failure in the first, which keeps the first
        // reason in error.
        int b = a < 0 ? -1 : layerOfEntry(pair[1], names, error);
        if (a < 0 || b < 0) {
            error = "ignoreCollisions: " + error;
            return false;
        }
        parsed.set(a, b, false);
    }
    rows = parsed.rows;
    return true;
}

bool LayerCollisionMatrix::load(const std::filesystem::path& file, const LayerTable& names,
                                std::string& error) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return true;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (!parse(text.str(), names, error)) {
        error = file.string() + ": " + error;
        return false;
    }
    return true;
}

}  // namespace fern
