/*
 * Holds the behaviour shared by the tile kinds: taking a cell from a record, placing and scaling
 * the tile by the colour grid, copying another tile, and the design-time helpers. A restore
 * applies the record first, because the placement is computed from the row and column it sets.
 */
#include "host/map/MapGridBase.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "host/map/ColorGridBehaviour.h"
#include "host/map/MapFunctionality.h"
#include "host/map/MapRecords.h"

namespace fern::host {

// Without a colour grid the tile takes its state but keeps its present position and scale.
void MapGridBase::RecoverFromData(const ColorGridBehaviour* colorGrid, const mgd_base& data) {
    OnSetData(data);
    if (colorGrid) PlaceOn(*colorGrid);
}

void MapGridBase::OnSetData(const mgd_base& data) {
    Row = data.row;
    Col = data.col;
    sceneObject()->setName(data.gridName);
}

void MapGridBase::PlaceOn(const ColorGridBehaviour& colorGrid) {
    const float a = colorGrid.ItemSizeLen;
    const float rx = colorGrid.CameraRotationX;
    const float cs = colorGrid.CameraSin();
    FreshCameraRX(rx);
    FreshPosition(Vector3(colorGrid.CellX(Col), 0.0f, colorGrid.CellZ(Row)));
    // A template modelled for 2.5 on a grid with cells of 1.25 gets scale 0.5.
    FreshScale(a / DesignSize, cs);
}

void MapGridBase::FreshPosition(Vector3 pos) {
    transform()->setLocalPosition(pos);
}

void MapGridBase::FreshScale(float scale, float cs) {
    // Depth is stretched by the camera sine: scale 0.5 with a sine of 0.5 gives a z scale of 1.
    // The sine must not be zero.
    transform()->setLocalScale(Vector3(scale, scale, scale / cs));
}

void MapGridBase::Copy(const MapGridBase& grid) {
    Transform* to = transform();
    const Transform* from = grid.transform();
    to->setLocalScale(from->localScale());
    to->setLocalPosition(from->localPosition());
    to->setLocalRotation(from->localRotation());
    sceneObject()->setActive(grid.sceneObject()->activeSelf());
    sceneObject()->setName(grid.sceneObject()->name());
    Row = grid.Row;
    Col = grid.Col;
    GridType = grid.GridType;
}

void MapGridBase::MapGridBase_freshPos() {
    if (GameRunning()) return;
    // Searches from the nearest ancestor upwards and stops at the first colour grid found; with
    // none, the tile stays put.
    for (Transform* t = transform()->parent(); t; t = t->parent()) {
        if (auto* colorGrid = t->sceneObject()->getComponentInChildren<ColorGridBehaviour>()) {
            PlaceOn(*colorGrid);
            return;
        }
    }
}

void MapGridBase::RenameByPattern(const char* prefix) {
    // Prefix "wall_" with row 2 and column 3 gives "wall_2_3".
    sceneObject()->setName(std::string(prefix) + std::to_string(Row) + "_" + std::to_string(Col));
}

bool MapGridBase::ParentIsFunctionality() const {
    // Looks at the direct parent alone, not further up.
    Transform* parent = transform()->parent();
    return parent && parent->sceneObject()->getComponent<MapFunctionality>() != nullptr;
}

}  // namespace fern::host
