#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "host/map/MapGridBase.h"

namespace fern::host {

// A tile with a visible view and colliders. The view parts lie flat (their local y runs along the ground's
// z) and are scaled with the cell; the collider parts are the objects that carry the tile's colliders on the
// map's obstacle layers (their collider components come with the template).
class MapSpriteRenderGrid : public MapGridBase {
public:
    FERN_OBJECT(MapSpriteRenderGrid, MapGridBase)

    std::vector<Ref<Transform>> m_collider;
    std::vector<Ref<Transform>> m_viewRoot;
    // Whether the view parts are scaled with the cell.
    bool ViewScale = true;

protected:
    void FreshScale(float scale, float cs) override;
    // Every present collider part active exactly when `on`.
    void SetCollidersActive(bool on);
};

// Tiles without state of their own beyond the base.
class MapGridBlock : public MapSpriteRenderGrid {
public:
    FERN_OBJECT(MapGridBlock, MapSpriteRenderGrid)
    void _EditorUpdate() override;
};

class MapGridMine : public MapSpriteRenderGrid {
public:
    FERN_OBJECT(MapGridMine, MapSpriteRenderGrid)
    void _EditorUpdate() override;
};

class MapGridTnt : public MapSpriteRenderGrid {
public:
    FERN_OBJECT(MapGridTnt, MapSpriteRenderGrid)
    void _EditorUpdate() override;
};

class MapGridNeedle : public MapGridBase {
public:
    FERN_OBJECT(MapGridNeedle, MapGridBase)
    void _EditorUpdate() override;
};

class MapGridBox : public MapSpriteRenderGrid {
public:
    FERN_OBJECT(MapGridBox, MapSpriteRenderGrid)

    int32_t Energy = 0;

    void Copy(const MapGridBase& grid) override;
    void _EditorUpdate() override;

protected:
    void OnSetData(const mgd_base& data) override;
};

}  // namespace fern::host
