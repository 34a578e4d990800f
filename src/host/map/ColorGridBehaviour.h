#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/math/Color.h"

namespace fern::host {

// Fixes the battle map's grid: its size and where its cells lie on the ground. Column c (from 1) lies at
// x = OffsetX - a (Cols - 1) / 2 + a (c - 1) and row r (from 1) at z = OffsetZ - (a / s) (Rows - 1) / 2 +
// (a / s) (r - 1), with a = ItemSizeLen and s the sine of the camera tilt: rows are spaced a / s along z so
// that the tilted camera sees square cells.
class ColorGridBehaviour : public Component {
public:
    FERN_OBJECT(ColorGridBehaviour, Component)

    // Kept for the scripts.
    Ref<Template> SelectedGridPrefab;
    int32_t Rows = 21;
    int32_t Cols = 9;
    float OffsetX = 0.0f;
    float OffsetZ = 0.0f;
    float ItemSizeLen = 2.5f;
    // Which ground picture the map uses; captured into the map data header.
    int32_t GroundIndex = 1;
    // Camera tilt in degrees.
    float CameraRotationX = 55.0f;
    // Editor drawing only.
    bool editDrawGrid = true;
    Color gridLineColor = Color(1.0f, 1.0f, 1.0f, 1.0f);

    // sin(CameraRotationX), with the degree conversion the tiles use.
    float CameraSin() const;
    // x of column `col` and z of row `row`, both counted from 1.
    float CellX(int32_t col) const;
    float CellZ(int32_t row) const;
};

}  // namespace fern::host
