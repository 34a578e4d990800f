/*
 * Fills a wall tile's four side flags from a stored record or from another tile, then switches the
 * wall pieces to match. Both paths run the base step first and end in FreshWalls, which skips a
 * side whose piece is missing.
 */
#include "host/map/MapGridWall.h"

#include "host/map/MapCast.h"
#include "host/map/MapRecords.h"

namespace fern::host {

void MapGridWall::OnSetData(const mgd_base& data) {
    MapSpriteRenderGrid::OnSetData(data);
    if (const auto* wall = mapCast<mgd_wall>(data)) {
        Left = wall->Left;
        Top = wall->Top;
        Right = wall->Right;
        Bottom = wall->Bottom;
    }
    FreshWalls();
}

void MapGridWall::Copy(const MapGridBase& grid) {
    MapSpriteRenderGrid::Copy(grid);
    const auto* wall = mapCast<MapGridWall>(grid);
    // The base copy has already run; a tile of another kind leaves the flags and pieces untouched.
    if (!wall) return;
    Left = wall->Left;
    Top = wall->Top;
    Right = wall->Right;
    Bottom = wall->Bottom;
    FreshWalls();
}

void MapGridWall::FreshWalls() {
    if (m_tTop) m_tTop->setActive(Top);
    if (m_tBottom) m_tBottom->setActive(Bottom);
    if (m_tLeft) m_tLeft->setActive(Left);
    if (m_tRight) m_tRight->setActive(Right);
}

void MapGridWall::_EditorUpdate() {
    if (GameRunning()) return;
    FreshWalls();
    if (ParentIsFunctionality()) RenameByPattern("gridWAll_");
}

}  // namespace fern::host
