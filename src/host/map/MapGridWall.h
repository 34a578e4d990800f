#pragma once

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "host/map/MapSpriteRenderGrid.h"

namespace fern::host {

// A wall cell: up to four wall pieces, each standing when its side flag is set.
class MapGridWall : public MapSpriteRenderGrid {
public:
    FERN_OBJECT(MapGridWall, MapSpriteRenderGrid)

    Ref<SceneObject> m_tTop;
    Ref<SceneObject> m_tBottom;
    Ref<SceneObject> m_tLeft;
    Ref<SceneObject> m_tRight;
    bool Left = false;
    bool Top = false;
    bool Right = false;
    bool Bottom = false;

    void Copy(const MapGridBase& grid) override;
    void _EditorUpdate() override;
    void FreshWalls();

protected:
    void OnSetData(const mgd_base& data) override;
};

}  // namespace fern::host
