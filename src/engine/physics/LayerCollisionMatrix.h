#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace fern {

class LayerTable;

// Which of the 32 layers meet in the physics world: row a, bit b set = layers a and b collide. Every pair
// collides unless the project's layer file switches it off:
//   {"layers": {"8": "Map", "11": "Unit"}, "ignoreCollisions": [["Unit", "Unit"], ["Map", 11]]}
// A pair names its two layers by name (from the same file's layer table) or by number.
struct LayerCollisionMatrix {
    std::array<uint32_t, 32> rows;

    LayerCollisionMatrix() { rows.fill(0xFFFFFFFFu); }

    bool collide(int a, int b) const;
    void set(int a, int b, bool collide);

    // Reads the "ignoreCollisions" section of the layer file's text. A document without the section leaves
    // every pair colliding; a broken section changes nothing and returns false with the reason.
    bool parse(std::string_view json, const LayerTable& names, std::string& error);
    // The same from the file; a missing file is fine.
    bool load(const std::filesystem::path& file, const LayerTable& names, std::string& error);
};

}  // namespace fern
