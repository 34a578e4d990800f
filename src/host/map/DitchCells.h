#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

namespace fern::host {

class MapGridDitch;
class mgd_base;

// The set of cells that hold a ditch, for the ditch join rules: built once from the map's ditch records (or
// the ditch tiles of a design scene) in time linear in their number, then asked in constant time per
// neighbour, so that joining n ditches costs O(n) and no tile searches all the others.
class DitchCells {
public:
    DitchCells() = default;
    explicit DitchCells(const std::vector<std::shared_ptr<mgd_base>>& records);
    explicit DitchCells(const std::vector<MapGridDitch*>& tiles);

    void add(int32_t row, int32_t col);
    bool has(int32_t row, int32_t col) const;
    bool empty() const { return cells_.empty(); }

private:
    static uint64_t key(int32_t row, int32_t col) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(row)) << 32) | static_cast<uint32_t>(col);
    }
    std::unordered_set<uint64_t> cells_;
};

}  // namespace fern::host
