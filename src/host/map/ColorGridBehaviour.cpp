/*
 * Computes cell centres on a grid laid out symmetrically around the offsets.
 */
#include "host/map/ColorGridBehaviour.h"

#include <cmath>

namespace fern::host {

float ColorGridBehaviour::CameraSin() const {
    return std::sin(CameraRotationX / 180.0f * 3.1415927f);
}

float ColorGridBehaviour::CellX(int32_t col) const {
    const float a = ItemSizeLen;
    // With 9 columns of size 2.5 and no offset, column 1 lies at -10, column 5 at 0 and column 9
    // at 10.
    return OffsetX - a * static_cast<float>(Cols - 1) * 0.5f + a * static_cast<float>(col - 1);
}

float ColorGridBehaviour::CellZ(int32_t row) const {
    // The tilt must have a non-zero sine, since the row spacing is divided by it.
    const float step = ItemSizeLen / CameraSin();
    return OffsetZ - step * static_cast<float>(Rows - 1) * 0.5f + step * static_cast<float>(row - 1);
}

}  // namespace fern::host
