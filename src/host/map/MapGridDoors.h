#pragma once

#include <memory>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "host/map/DoorInfo.h"
#include "host/map/MapSpriteRenderGrid.h"

namespace fern::host {

// An enemy door: up to four door sides, shown by the child markers "t", "b", "l" and "r" at design time
// only, and colliders that stand while the door blocks (Ob).
class MapGridEnemyDoor : public MapSpriteRenderGrid {
public:
    FERN_OBJECT(MapGridEnemyDoor, MapSpriteRenderGrid)

    bool Ob = false;
    std::shared_ptr<EnemyDoorInfo> Left = std::make_shared<EnemyDoorInfo>();
    std::shared_ptr<EnemyDoorInfo> Top = std::make_shared<EnemyDoorInfo>();
    std::shared_ptr<EnemyDoorInfo> Right = std::make_shared<EnemyDoorInfo>();
    std::shared_ptr<EnemyDoorInfo> Bottom = std::make_shared<EnemyDoorInfo>();

    void Copy(const MapGridBase& grid) override;
    void _EditorUpdate() override;
    // Side markers and colliders as the current state says.
    void FreshView();

protected:
    void OnSetData(const mgd_base& data) override;
};

// An arena slot: one marked centre and colliders that stand while it blocks (Ob).
class MapGridArenaSlot : public MapSpriteRenderGrid {
public:
    FERN_OBJECT(MapGridArenaSlot, MapSpriteRenderGrid)

    bool Ob = false;
    std::shared_ptr<EnemyDoorInfo> Center = std::make_shared<EnemyDoorInfo>();

    void Copy(const MapGridBase& grid) override;
    void _EditorUpdate() override;

protected:
    void OnSetData(const mgd_base& data) override;
};

// A transfer door: up to four sides, each shown by its door root.
class MapGridTransDoor : public MapSpriteRenderGrid {
public:
    FERN_OBJECT(MapGridTransDoor, MapSpriteRenderGrid)

    std::shared_ptr<TransDoorInfo> Left = std::make_shared<TransDoorInfo>();
    std::shared_ptr<TransDoorInfo> Right = std::make_shared<TransDoorInfo>();
    std::shared_ptr<TransDoorInfo> Bottom = std::make_shared<TransDoorInfo>();
    std::shared_ptr<TransDoorInfo> Top = std::make_shared<TransDoorInfo>();
    Ref<SceneObject> m_lRoot;
    Ref<SceneObject> m_rRoot;
    Ref<SceneObject> m_tRoot;
    Ref<SceneObject> m_bRoot;

    void Copy(const MapGridBase& grid) override;
    void _EditorUpdate() override;
    // Each door root active when its side has a door.
    void FreshRoots();

protected:
    void OnSetData(const mgd_base& data) override;
};

}  // namespace fern::host
