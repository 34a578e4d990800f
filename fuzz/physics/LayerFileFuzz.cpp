// Reads arbitrary bytes as the project's layer file: the layer names, then the collision pairs that name
// them. Broken files must end in an error text that leaves the earlier names and matrix as they were.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/LayerTable.h"
#include "engine/physics/LayerCollisionMatrix.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view json(reinterpret_cast<const char*>(data), size);
    fern::LayerTable names;
    fern::LayerCollisionMatrix matrix;
    std::string error;
    names.parse(json, error);
    if (!matrix.parse(json, names, error)) {
        for (int a = 0; a < 32; ++a)
            for (int b = 0; b < 32; ++b)
                if (!matrix.collide(a, b)) __builtin_trap();
    }
    return 0;
}
