#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "host/map/MapConfig.h"

namespace fern::host {

class ColorGridBehaviour;
class mgd_base;

// The tile component of one functional map cell: its cell, its kind code, how it takes its state from a map
// data record (RecoverFromData), how it copies another tile of its kind (Copy), and how it switches its parts
// to show that state. Tiles run no game rules and never call scripts; the scripts drive them.
//
// Overridable steps, in their fixed order: Copy, OnSetData, FreshCameraRX, FreshPosition, FreshScale,
// _EditorUpdate.
class MapGridBase : public Component {
public:
    FERN_OBJECT(MapGridBase, Component)

    // Set in the tile template; restoring from a record never changes it.
    MapConfig::GridType GridType = MapConfig::GridType::t_none;
    // The cell edge length, in scene units, the template was modelled for.
    float DesignSize = 2.5f;
    int32_t Row = 1;
    int32_t Col = 1;
    // Free for the scripts; the host never reads it.
    bool recoverFromData = false;

    // Takes the record's state and, with a colour grid, places and scales the tile on its cell.
    void RecoverFromData(const ColorGridBehaviour* colorGrid, const mgd_base& data);
    // Makes this tile like `grid`: transform values, active state, name, cell and kind code, plus what the
    // kind adds. `grid` is expected to be of the same kind; the kind's own part is skipped when it is not.
    virtual void Copy(const MapGridBase& grid);
    // Design-time placement by the colour grid above the tile; nothing while the game runs.
    void MapGridBase_freshPos();
    // Design-time rename and refresh; nothing in the running game calls it.
    virtual void _EditorUpdate() {}

    // The host has no design mode of its own: the game is always running, except under map-design tools and
    // tests of the design-time rules, which switch this off.
    static bool GameRunning() { return s_gameRunning; }
    static void SetGameRunning(bool running) { s_gameRunning = running; }

protected:
    virtual void OnSetData(const mgd_base& data);
    virtual void FreshCameraRX(float /*r*/) {}
    virtual void FreshPosition(Vector3 pos);
    virtual void FreshScale(float scale, float cs);

    // Placement steps 3 to 6 of a restore.
    void PlaceOn(const ColorGridBehaviour& colorGrid);
    // Renames the object by the kind's editor-name pattern ("wall_{0}_{1}" with row and column).
    void RenameByPattern(const char* prefix);
    // Whether the parent carries the map's functionality marker.
    bool ParentIsFunctionality() const;

private:
    static inline bool s_gameRunning = true;
};

}  // namespace fern::host
