/*
 * Ties component classes to the string names that map scenes and tile templates use for them, and
 * member pointers to field names. registerMapComponents is the entry point: it registers the
 * physics and navigation components first, then calls the local functions for the scene parts, the
 * tiles and the editing tools. Each entry is one chained expression, where add gives the
 * component's name and field adds one key with its member. The strings are lookup keys apart from
 * the C++ identifiers, so a member can be renamed in code while its key must keep matching the
 * data that uses it.
 */
#include "host/map/MapComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/nav/NavComponents.h"
#include "engine/physics/PhysicsComponents.h"
#include "host/map/ColorGridBehaviour.h"
#include "host/map/EnvironmentObject.h"
#include "host/map/GameMapBehaviour.h"
#include "host/map/MapFieldCodecs.h"
#include "host/map/MapFunctionality.h"
#include "host/map/MapGridDitch.h"
#include "host/map/MapGridDoors.h"
#include "host/map/MapGridLimit.h"
#include "host/map/MapGridWall.h"
#include "host/map/MapSceneParts.h"
#include "host/map/MapSpriteRenderGrid.h"
#include "host/map/TouchGridEdit.h"
#include "host/map/TouchGridPanel.h"
#include "host/map/panelEditRoot.h"

namespace fern::host {

namespace {

void registerMapScene() {
    // Functionality and ColorGrid also matter to map capture: MapData::SetMapData reads the tiles
    // from the first and the header from the second, and returns false with no tiles when either
    // is unset.
    ComponentRegistry::add<GameMapBehaviour>("GameMapBehaviour")
        .field("MapCamera", &GameMapBehaviour::MapCamera)
        .field("HUDCanvas", &GameMapBehaviour::HUDCanvas)
        .field("ColorGrid", &GameMapBehaviour::ColorGrid)
        .field("AstarObject", &GameMapBehaviour::AstarObject)
        .field("Functionality", &GameMapBehaviour::Functionality)
        .field("MapDesignWidth", &GameMapBehaviour::MapDesignWidth)
        .field("MapDesignHeight", &GameMapBehaviour::MapDesignHeight)
        .field("CameraSize", &GameMapBehaviour::CameraSize)
        .field("CameraDistance", &GameMapBehaviour::CameraDistance)
        .field("CameraRotation", &GameMapBehaviour::CameraRotation);
    // GroundIndex is the value MapData::InitMapInfo copies into the stored map header; it does not
    // read the other fields here.
    ComponentRegistry::add<ColorGridBehaviour>("ColorGridBehaviour")
        .field("SelectedGridPrefab", &ColorGridBehaviour::SelectedGridPrefab)
        .field("Rows", &ColorGridBehaviour::Rows)
        .field("Cols", &ColorGridBehaviour::Cols)
        .field("OffsetX", &ColorGridBehaviour::OffsetX)
        .field("OffsetZ", &ColorGridBehaviour::OffsetZ)
        .field("ItemSizeLen", &ColorGridBehaviour::ItemSizeLen)
        .field("GroundIndex", &ColorGridBehaviour::GroundIndex)
        .field("CameraRotationX", &ColorGridBehaviour::CameraRotationX)
        .field("editDrawGrid", &ColorGridBehaviour::editDrawGrid)
        .field("gridLineColor", &ColorGridBehaviour::gridLineColor);
    // An entry without fields still matters, since it is what makes the component's name
    // resolvable.
    ComponentRegistry::add<MapFunctionality>("MapFunctionality");
    ComponentRegistry::add<MatRenderHolder>("MatRenderHolder")
        .field("ObjectTargets", &MatRenderHolder::ObjectTargets);
    ComponentRegistry::add<GroundReSize>("GroundReSize").field("ValueHeight", &GroundReSize::ValueHeight);
    ComponentRegistry::add<GroundGridRoot>("GroundGridRoot")
        .field("m_colorGrid", &GroundGridRoot::m_colorGrid)
        .field("pfb_grid", &GroundGridRoot::pfb_grid);
    ComponentRegistry::add<EnvironmentObject>("EnvironmentObject")
        .field("data", &EnvironmentObject::data)
        .field("directionalLight", &EnvironmentObject::directionalLight);
}

// A tile kind needs its entry here to be created by name. To reach stored maps it also needs an
// AddData overload called from MapData::SetMapData and a list in the codec's visitLists.
void registerTiles() {
    // The tile kinds below do not list these keys again; their entries name only what each kind
    // adds.
    ComponentRegistry::add<MapGridBase>("MapGridBase")
        .field("GridType", &MapGridBase::GridType)
        .field("DesignSize", &MapGridBase::DesignSize)
        .field("Row", &MapGridBase::Row)
        .field("Col", &MapGridBase::Col)
        .field("recoverFromData", &MapGridBase::recoverFromData);
    ComponentRegistry::add<MapSpriteRenderGrid>("MapSpriteRenderGrid")
        .field("m_collider", &MapSpriteRenderGrid::m_collider)
        .field("m_viewRoot", &MapSpriteRenderGrid::m_viewRoot)
        .field("ViewScale", &MapSpriteRenderGrid::ViewScale);
    // This kind and the next three add no fields, just as their stored records add nothing to the
    // common name, row, column and type.
    ComponentRegistry::add<MapGridBlock>("MapGridBlock");
    ComponentRegistry::add<MapGridMine>("MapGridMine");
    ComponentRegistry::add<MapGridTnt>("MapGridTnt");
    ComponentRegistry::add<MapGridNeedle>("MapGridNeedle");
    ComponentRegistry::add<MapGridBox>("MapGridBox").field("Energy", &MapGridBox::Energy);
    ComponentRegistry::add<MapGridEnemyDoor>("MapGridEnemyDoor")
        .field("Ob", &MapGridEnemyDoor::Ob)
        .field("Left", &MapGridEnemyDoor::Left)
        .field("Top", &MapGridEnemyDoor::Top)
        .field("Right", &MapGridEnemyDoor::Right)
        .field("Bottom", &MapGridEnemyDoor::Bottom);
    ComponentRegistry::add<MapGridArenaSlot>("MapGridArenaSlot")
        .field("Ob", &MapGridArenaSlot::Ob)
        .field("Center", &MapGridArenaSlot::Center);
    // The order of these calls has no bearing on stored maps: the byte order of the four sides is
    // set by the codec's visit for mgd_trans_door.
    ComponentRegistry::add<MapGridTransDoor>("MapGridTransDoor")
        .field("Left", &MapGridTransDoor::Left)
        .field("Right", &MapGridTransDoor::Right)
        .field("Bottom", &MapGridTransDoor::Bottom)
        .field("Top", &MapGridTransDoor::Top)
        .field("m_lRoot", &MapGridTransDoor::m_lRoot)
        .field("m_rRoot", &MapGridTransDoor::m_rRoot)
        .field("m_tRoot", &MapGridTransDoor::m_tRoot)
        .field("m_bRoot", &MapGridTransDoor::m_bRoot);
    // Only the four side keys have counterparts in the stored wall record; the m_t members are not
    // written by the codec.
    ComponentRegistry::add<MapGridWall>("MapGridWall")
        .field("m_tTop", &MapGridWall::m_tTop)
        .field("m_tBottom", &MapGridWall::m_tBottom)
        .field("m_tLeft", &MapGridWall::m_tLeft)
        .field("m_tRight", &MapGridWall::m_tRight)
        .field("Left", &MapGridWall::Left)
        .field("Top", &MapGridWall::Top)
        .field("Right", &MapGridWall::Right)
        .field("Bottom", &MapGridWall::Bottom);
    ComponentRegistry::add<MapGridDitch>("MapGridDitch")
        .field("m_left", &MapGridDitch::m_left)
        .field("m_top", &MapGridDitch::m_top)
        .field("m_right", &MapGridDitch::m_right)
        .field("m_bottom", &MapGridDitch::m_bottom)
        .field("m_autioFresh", &MapGridDitch::m_autioFresh);
    // The key here is m_tagIndex, while the codec's JSON field for the stored record is tagIndex,
    // so the two names are not interchangeable.
    ComponentRegistry::add<MapGridLimit>("MapGridLimit")
        .field("tagName", &MapGridLimit::tagName)
        .field("m_tagIndex", &MapGridLimit::m_tagIndex);
}

// Route drawing by touch, and the design scene's panel references.
void registerMapEditing() {
    ComponentRegistry::add<TouchGridEdit>("TouchGridEdit")
        .field("MaxMatchDistance", &TouchGridEdit::MaxMatchDistance)
        .field("maxDis", &TouchGridEdit::maxDis)
        .field("size", &TouchGridEdit::size)
        .field("UseOneLine", &TouchGridEdit::UseOneLine);
    ComponentRegistry::add<TouchGridPanel>("TouchGridPanel").field("m_camera", &TouchGridPanel::m_camera);
    ComponentRegistry::add<panelEditRoot>("panelEditRoot")
        .field("panelRoot", &panelEditRoot::panelRoot)
        .field("UICamera", &panelEditRoot::UICamera);
}

}  // namespace

void registerMapComponents() {
    // Map scenes and tile templates carry colliders, a pathfinding system and area tags.
    registerPhysicsComponents();
    registerNavComponents();
    registerMapScene();
    registerTiles();
    registerMapEditing();
}

}  // namespace fern::host
