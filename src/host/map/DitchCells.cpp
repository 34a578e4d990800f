/*
 * Gathers ditch cells from map records or scene tiles into one hash set, skipping null entries, so
 * that both sources answer the same neighbour queries.
 */
#include "host/map/DitchCells.h"

#include "engine/core/SceneObject.h"
#include "host/map/MapGridDitch.h"
#include "host/map/MapRecords.h"

namespace fern::host {

DitchCells::DitchCells(const std::vector<std::shared_ptr<mgd_base>>& records) {
    cells_.reserve(records.size());
    for (const auto& record : records)
        if (record) add(record->row, record->col);
}

DitchCells::DitchCells(const std::vector<MapGridDitch*>& tiles) {
    cells_.reserve(tiles.size());
    for (const MapGridDitch* tile : tiles)
        if (tile) add(tile->Row, tile->Col);
}

void DitchCells::add(int32_t row, int32_t col) {
    // Repeated cells collapse into one entry. Negative coordinates keep distinct keys, as row and
    // column each fill their own 32 bits.
    cells_.insert(key(row, col));
}

bool DitchCells::has(int32_t row, int32_t col) const {
    return cells_.count(key(row, col)) != 0;
}

}  // namespace fern::host
