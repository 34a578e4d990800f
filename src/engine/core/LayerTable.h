#pragma once

#include <array>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace fern {

// The names of the 32 layers. Layers 0, 1, 2, 4 and 5 carry the engine's built-in names (Default,
// TransparentFX, Ignore Raycast, Water, UI); the project names the others in Data/layers.json, either an
// array of up to 32 names (index = layer, "" = unnamed) or an object {"8": "Map", ...}.
class LayerTable {
public:
    LayerTable();

    // Replaces the project's names from the file. A missing file keeps the built-in names and is fine; a
    // broken one keeps them too and returns false with the reason.
    bool load(const std::filesystem::path& file, std::string& error);
    bool parse(std::string_view json, std::string& error);

    // -1 for unknown names.
    int nameToLayer(std::string_view name) const;
    // "" for unnamed or out-of-range layers.
    std::string layerToName(int layer) const;
    // The mask of the named layers; unknown names add nothing.
    int getMask(const std::vector<std::string>& names) const;
    int getMask(std::initializer_list<std::string_view> names) const;
    void setName(int layer, std::string name);

private:
    std::array<std::string, 32> names_;
};

}  // namespace fern
