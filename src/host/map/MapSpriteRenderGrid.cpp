/*
 * Scales a tile's view and collider parts, switches its colliders, and carries the box's energy
 * through records and copies. The _EditorUpdate methods rename a tile only while the game is not
 * running and ParentIsFunctionality holds.
 */
#include "host/map/MapSpriteRenderGrid.h"

#include "engine/core/SceneObject.h"
#include "host/map/MapCast.h"
#include "host/map/MapRecords.h"

namespace fern::host {

void MapSpriteRenderGrid::FreshScale(float scale, float cs) {
    transform()->setLocalScale(Vector3(1.0f, 1.0f, 1.0f));
    // The division by cs goes on y for the flat view parts but on z for the colliders. With scale
    // 2 and cs 0.5 the view gets (2, 4, 2) and the colliders (2, 2, 4); without ViewScale the view
    // gets (1, 2, 1).
    const Vector3 view = ViewScale ? Vector3(scale, scale / cs, scale) : Vector3(1.0f, 1.0f / cs, 1.0f);
    for (const Ref<Transform>& part : m_viewRoot)
        if (part) part->setLocalScale(view);
    for (const Ref<Transform>& part : m_collider)
        if (part) part->setLocalScale(Vector3(scale, scale, scale / cs));
}

void MapSpriteRenderGrid::SetCollidersActive(bool on) {
    for (const Ref<Transform>& part : m_collider)
        if (part) part->sceneObject()->setActive(on);
}

void MapGridBlock::_EditorUpdate() {
    if (!GameRunning() && ParentIsFunctionality()) RenameByPattern("gridCBlock_");
}

void MapGridMine::_EditorUpdate() {
    if (!GameRunning() && ParentIsFunctionality()) RenameByPattern("mine_");
}

void MapGridTnt::_EditorUpdate() {
    if (!GameRunning() && ParentIsFunctionality()) RenameByPattern("tnt_");
}

void MapGridNeedle::_EditorUpdate() {
    if (!GameRunning() && ParentIsFunctionality()) RenameByPattern("needle_");
}

void MapGridBox::OnSetData(const mgd_base& data) {
    MapSpriteRenderGrid::OnSetData(data);
    // A record of another kind leaves Energy as it was.
    if (auto* box = mapCast<mgd_box>(data)) Energy = box->energy;
}

void MapGridBox::Copy(const MapGridBase& grid) {
    MapSpriteRenderGrid::Copy(grid);
    if (auto* box = mapCast<MapGridBox>(grid)) Energy = box->Energy;
}

void MapGridBox::_EditorUpdate() {
    if (!GameRunning() && ParentIsFunctionality()) RenameByPattern("box_");
}

}  // namespace fern::host
