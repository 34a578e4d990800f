/*
 * Opens the map scene components and the tile classes to Lua. registerMapBindings runs the map's
 * four groups of bindings in turn; the scene and tile groups are defined here. Where a C++ method
 * takes a reference, a small wrapper accepts a pointer or an optional instead and stops a missing
 * argument before it is dereferenced. Fields are bound as plain members, so writing one from a
 * script runs none of the Fresh methods that bring the scene into line.
 */
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/lua/Class.h"
#include "host/HostBindings.h"
#include "host/map/ColorGridBehaviour.h"
#include "host/map/EnvironmentObject.h"
#include "host/map/GameMapBehaviour.h"
#include "host/map/MapComponents.h"
#include "host/map/MapGridDitch.h"
#include "host/map/MapGridDoors.h"
#include "host/map/MapGridLimit.h"
#include "host/map/MapGridWall.h"
#include "host/map/MapRecords.h"
#include "host/map/MapSceneParts.h"
#include "host/map/MapSpriteRenderGrid.h"

namespace fern::host {

namespace {

using Records = std::optional<std::vector<std::shared_ptr<mgd_base>>>;

// The member takes the record by reference, so a null record is caught here, logged with the
// tile's object name, and the tile keeps its state. colorGrid is handed on as it came, null
// included.
void recoverTile(MapGridBase& self, const ColorGridBehaviour* colorGrid, const mgd_base* data) {
    if (!data) {
        Log::error("MapGridBase.RecoverFromData: no record for " + self.sceneObject()->name());
        return;
    }
    self.RecoverFromData(colorGrid, *data);
}

// Only a null source is turned away. A source of another kind goes through, and the wall, limit
// and box overrides then take just the base part from it.
void copyTile(MapGridBase& self, const MapGridBase* grid) {
    if (!grid) {
        Log::error("MapGridBase.Copy: no tile to copy into " + self.sceneObject()->name());
        return;
    }
    self.Copy(*grid);
}

}  // namespace

// The classes bound here all name Component as their base, so none of them leans on another one in
// this function, unlike the tiles below.
void bindMapScene(lua_State* L) {
    lua::Class<GameMapBehaviour>(L, "GameMapBehaviour")
        .base<Component>()
        .field("MapCamera", &GameMapBehaviour::MapCamera)
        .field("HUDCanvas", &GameMapBehaviour::HUDCanvas)
        .field("ColorGrid", &GameMapBehaviour::ColorGrid)
        .field("AstarObject", &GameMapBehaviour::AstarObject)
        .field("Functionality", &GameMapBehaviour::Functionality)
        .field("MapDesignWidth", &GameMapBehaviour::MapDesignWidth)
        .field("MapDesignHeight", &GameMapBehaviour::MapDesignHeight)
        .field("CameraSize", &GameMapBehaviour::CameraSize)
        .field("CameraDistance", &GameMapBehaviour::CameraDistance)
        .field("CameraRotation", &GameMapBehaviour::CameraRotation)
        .method("Start", &GameMapBehaviour::Start)
        .method("SetAntialiasing", &GameMapBehaviour::SetAntialiasing)
        .method("SetBloomEnable", &GameMapBehaviour::SetBloomEnable)
        .method("SetRVOFPS", &GameMapBehaviour::SetRVOFPS);
    // The editor drawing fields stay with the design tools.
    lua::Class<ColorGridBehaviour>(L, "ColorGridBehaviour")
        .base<Component>()
        .field("SelectedGridPrefab", &ColorGridBehaviour::SelectedGridPrefab)
        .field("Rows", &ColorGridBehaviour::Rows)
        .field("Cols", &ColorGridBehaviour::Cols)
        .field("OffsetX", &ColorGridBehaviour::OffsetX)
        .field("OffsetZ", &ColorGridBehaviour::OffsetZ)
        .field("ItemSizeLen", &ColorGridBehaviour::ItemSizeLen)
        .field("GroundIndex", &ColorGridBehaviour::GroundIndex)
        .field("CameraRotationX", &ColorGridBehaviour::CameraRotationX);
    // The index counts from zero, as it is compared with vector positions: with three present
    // targets 1 shows the second, while 3 is past the end and shows the first.
    lua::Class<MatRenderHolder>(L, "MatRenderHolder")
        .base<Component>()
        .field("ObjectTargets", &MatRenderHolder::ObjectTargets)
        .method("ShowObject", &MatRenderHolder::ShowObject);
    // FreshSize reads ValueHeight on each call, so a script sets the limit first and calls
    // afterwards; the field alone changes no scale.
    lua::Class<GroundReSize>(L, "GroundReSize")
        .base<Component>()
        .field("ValueHeight", &GroundReSize::ValueHeight)
        .method("FreshSize", &GroundReSize::FreshSize);
    // Both references have to be set before the component's start runs: it tests them once and
    // lays out nothing if either is missing.
    lua::Class<GroundGridRoot>(L, "GroundGridRoot")
        .base<Component>()
        .field("m_colorGrid", &GroundGridRoot::m_colorGrid)
        .field("pfb_grid", &GroundGridRoot::pfb_grid);
    lua::Class<EnvironmentObject>(L, "EnvironmentObject")
        .base<Component>()
        .method("UpdateShader", &EnvironmentObject::UpdateShader)
        .method("Init", &EnvironmentObject::Init);
}

// Parents are bound before children: MapGridBase, then MapSpriteRenderGrid, then the kinds built
// on them, so each tile base named here is already bound. Keep that order when adding a kind.
void bindMapTiles(lua_State* L) {
    registerMapComponents();
    // Copy is bound once for all tiles: it is virtual, so a wall reached through this class still
    // runs MapGridWall::Copy and takes the side flags too.
    lua::Class<MapGridBase>(L, "MapGridBase")
        .base<Component>()
        .field("GridType", &MapGridBase::GridType)
        .field("DesignSize", &MapGridBase::DesignSize)
        .field("Row", &MapGridBase::Row)
        .field("Col", &MapGridBase::Col)
        .field("recoverFromData", &MapGridBase::recoverFromData)
        .method("RecoverFromData", &recoverTile)
        .method("Copy", &copyTile)
        .method("MapGridBase_freshPos", &MapGridBase::MapGridBase_freshPos);
    // ViewScale is read when the tile is next scaled; writing it leaves the present scale of the
    // view parts alone.
    lua::Class<MapSpriteRenderGrid>(L, "MapSpriteRenderGrid")
        .base<MapGridBase>()
        .field("m_collider", &MapSpriteRenderGrid::m_collider)
        .field("m_viewRoot", &MapSpriteRenderGrid::m_viewRoot)
        .field("ViewScale", &MapSpriteRenderGrid::ViewScale);
    lua::Class<MapGridBlock>(L, "MapGridBlock").base<MapSpriteRenderGrid>();
    lua::Class<MapGridMine>(L, "MapGridMine").base<MapSpriteRenderGrid>();
    lua::Class<MapGridTnt>(L, "MapGridTnt").base<MapSpriteRenderGrid>();
    // The needle derives from MapGridBase directly, so it has no m_collider, m_viewRoot or
    // ViewScale to inherit.
    lua::Class<MapGridNeedle>(L, "MapGridNeedle").base<MapGridBase>();
    lua::Class<MapGridBox>(L, "MapGridBox").base<MapSpriteRenderGrid>().field("Energy", &MapGridBox::Energy);
    // FreshView is not bound: after a script writes Ob or a side, markers and colliders stay as
    // they are until C++ code refreshes them.
    lua::Class<MapGridEnemyDoor>(L, "MapGridEnemyDoor")
        .base<MapSpriteRenderGrid>()
        .field("Ob", &MapGridEnemyDoor::Ob)
        .field("Left", &MapGridEnemyDoor::Left)
        .field("Top", &MapGridEnemyDoor::Top)
        .field("Right", &MapGridEnemyDoor::Right)
        .field("Bottom", &MapGridEnemyDoor::Bottom);
    lua::Class<MapGridArenaSlot>(L, "MapGridArenaSlot")
        .base<MapSpriteRenderGrid>()
        .field("Ob", &MapGridArenaSlot::Ob)
        .field("Center", &MapGridArenaSlot::Center);
    // The four sides hold the door data and the four roots are the objects shown for them.
    // FreshRoots, which matches the two, is not bound.
    lua::Class<MapGridTransDoor>(L, "MapGridTransDoor")
        .base<MapSpriteRenderGrid>()
        .field("Left", &MapGridTransDoor::Left)
        .field("Right", &MapGridTransDoor::Right)
        .field("Bottom", &MapGridTransDoor::Bottom)
        .field("Top", &MapGridTransDoor::Top)
        .field("m_lRoot", &MapGridTransDoor::m_lRoot)
        .field("m_rRoot", &MapGridTransDoor::m_rRoot)
        .field("m_tRoot", &MapGridTransDoor::m_tRoot)
        .field("m_bRoot", &MapGridTransDoor::m_bRoot);
    // Setting Left alone does not switch m_tLeft: that happens in FreshWalls, which is not bound.
    lua::Class<MapGridWall>(L, "MapGridWall")
        .base<MapSpriteRenderGrid>()
        .field("m_tTop", &MapGridWall::m_tTop)
        .field("m_tBottom", &MapGridWall::m_tBottom)
        .field("m_tLeft", &MapGridWall::m_tLeft)
        .field("m_tRight", &MapGridWall::m_tRight)
        .field("Left", &MapGridWall::Left)
        .field("Top", &MapGridWall::Top)
        .field("Right", &MapGridWall::Right)
        .field("Bottom", &MapGridWall::Bottom);
    // FreshAll rejoins every ditch of a map against one neighbour set (linear); FreshDitches one ditch.
    lua::Class<MapGridDitch>(L, "MapGridDitch")
        .base<MapGridBase>()
        .field("m_left", &MapGridDitch::m_left)
        .field("m_top", &MapGridDitch::m_top)
        .field("m_right", &MapGridDitch::m_right)
        .field("m_bottom", &MapGridDitch::m_bottom)
        .field("m_autioFresh", &MapGridDitch::m_autioFresh)
        .method("FreshDitches",
                [](MapGridDitch& self, const Records& grids) {
                    // A missing list leaves the ditch as it is, while an empty list is still
                    // passed on.
                    if (grids) self.FreshDitches(*grids);
                })
        .staticMethod("FreshAll", [](const std::vector<MapGridDitch*>& ditches, const Records& grids) {
            // The same rule as for one ditch: without a list of records nothing is rejoined.
            if (grids) MapGridDitch::FreshAll(ditches, *grids);
        });
    // Scripts reach limit tiles only through MapGridBase.
}

// Besides filling the Lua state, this also registers the map components, through bindMapTiles.
void registerMapBindings(lua_State* L) {
    bindMapData(L);
    bindMapScene(L);
    bindMapTiles(L);
    bindMapEditing(L);
}

}  // namespace fern::host
