/*
 * Implements the enemy door, arena slot and transfer door tiles, which differ in how they keep and
 * show their sides. Restoring and copying follow one pattern: the base part runs first, the kind's
 * own part follows if the argument is of that kind, and the parts are then switched to match.
 * Design-time refreshes do nothing while the game runs.
 */
#include "host/map/MapGridDoors.h"

#include "engine/core/Transform.h"
#include "host/map/MapCast.h"
#include "host/map/MapRecords.h"

namespace fern::host {

namespace {

// Updates an existing side in place and leaves its InFrount as it was. A tile without that side
// drops the values: no side is created.
void setSide(const std::shared_ptr<EnemyDoorInfo>& side, bool show, int32_t id) {
    if (!side) return;
    side->show = show;
    side->ID = id;
}

bool sideShown(const std::shared_ptr<EnemyDoorInfo>& side) {
    return side && side->show;
}

void showMarker(Transform* tile, const char* name, bool show) {
    // Templates may lack a marker; a name that is not found is skipped.
    if (Transform* marker = tile->find(name)) marker->sceneObject()->setActive(show);
}

void showRoot(const Ref<SceneObject>& root, const std::shared_ptr<TransDoorInfo>& side) {
    // A root whose side is missing is hidden, just like one whose side has show off.
    if (root) root->setActive(side && side->show);
}

}  // namespace

// Enemy door

void MapGridEnemyDoor::OnSetData(const mgd_base& data) {
    MapSpriteRenderGrid::OnSetData(data);
    if (const auto* door = mapCast<mgd_enemy_door>(data)) {
        Ob = door->ob;
        setSide(Left, door->l_show, door->l_ID);
        setSide(Right, door->r_show, door->r_ID);
        setSide(Top, door->t_show, door->t_ID);
        setSide(Bottom, door->b_show, door->b_ID);
    }
    // Runs even when the record is of another kind, so the view always matches the sides the tile
    // holds.
    FreshView();
}

void MapGridEnemyDoor::Copy(const MapGridBase& grid) {
    MapSpriteRenderGrid::Copy(grid);
    const auto* door = mapCast<MapGridEnemyDoor>(grid);
    if (!door) return;
    // Has to follow the base copy: it replaces the scale taken from the source with 1 on all axes.
    transform()->setLocalScale(Vector3(1.0f, 1.0f, 1.0f));
    Ob = door->Ob;
    copySide(Left, door->Left);
    copySide(Top, door->Top);
    copySide(Right, door->Right);
    copySide(Bottom, door->Bottom);
    FreshView();
}

void MapGridEnemyDoor::FreshView() {
    // The markers are a design aid: while the game runs all four stay hidden.
    const bool design = !GameRunning();
    showMarker(transform(), "t", design && sideShown(Top));
    showMarker(transform(), "b", design && sideShown(Bottom));
    showMarker(transform(), "l", design && sideShown(Left));
    showMarker(transform(), "r", design && sideShown(Right));
    // Colliders follow Ob whether or not the game runs, unlike the markers above.
    SetCollidersActive(Ob);
}

void MapGridEnemyDoor::_EditorUpdate() {
    if (GameRunning()) return;
    FreshView();
    if (ParentIsFunctionality()) RenameByPattern("enemyDoor_");
}

// Arena slot

void MapGridArenaSlot::OnSetData(const mgd_base& data) {
    MapSpriteRenderGrid::OnSetData(data);
    // The slot has a single side, Center, which is fed from the record's bottom pair, b_show and
    // b_ID.
    if (const auto* slot = mapCast<mgd_arenaslot>(data)) setSide(Center, slot->b_show, slot->b_ID);
    SetCollidersActive(Ob);
}

void MapGridArenaSlot::Copy(const MapGridBase& grid) {
    MapSpriteRenderGrid::Copy(grid);
    const auto* slot = mapCast<MapGridArenaSlot>(grid);
    if (!slot) return;
    // As with the enemy door, the copied scale is reset here.
    transform()->setLocalScale(Vector3(1.0f, 1.0f, 1.0f));
    Ob = slot->Ob;
    copySide(Center, slot->Center);
    SetCollidersActive(Ob);
}

void MapGridArenaSlot::_EditorUpdate() {
    if (GameRunning()) return;
    SetCollidersActive(Ob);
    if (ParentIsFunctionality()) RenameByPattern("arenaSlot_");
}

// Transfer door

void MapGridTransDoor::OnSetData(const mgd_base& data) {
    MapSpriteRenderGrid::OnSetData(data);
    if (const auto* door = mapCast<mgd_trans_door>(data)) {
        // The record's side is handed over whole, so CanIn, TransType and OutID come along, not
        // just show and ID.
        copySide(Left, door->Left);
        copySide(Right, door->Right);
        copySide(Bottom, door->Bottom);
        copySide(Top, door->Top);
    }
    FreshRoots();
}

// Keeps the scale set by the base copy, where the other two kinds reset it to 1.
void MapGridTransDoor::Copy(const MapGridBase& grid) {
    MapSpriteRenderGrid::Copy(grid);
    const auto* door = mapCast<MapGridTransDoor>(grid);
    if (!door) return;
    copySide(Left, door->Left);
    copySide(Right, door->Right);
    copySide(Bottom, door->Bottom);
    copySide(Top, door->Top);
    FreshRoots();
}

// These roots are part of the visible door, so they follow the sides in the running game too,
// unlike the enemy door's markers.
void MapGridTransDoor::FreshRoots() {
    showRoot(m_tRoot, Top);
    showRoot(m_bRoot, Bottom);
    showRoot(m_lRoot, Left);
    showRoot(m_rRoot, Right);
}

void MapGridTransDoor::_EditorUpdate() {
    if (GameRunning()) return;
    FreshRoots();
    // Renames a tile only directly under the functionality marker; elsewhere it keeps its name.
    if (ParentIsFunctionality()) RenameByPattern("transDoor_");
}

}  // namespace fern::host
