#include "host/map/MapGridDitch.h"

#include <cstdint>

#include "engine/core/Transform.h"
#include "host/map/DitchCells.h"
#include "host/map/MapCast.h"
#include "host/map/MapRecords.h"

namespace fern::host {

namespace {

constexpr size_t kPiecesPerSide = 5;

// One side of a ditch and the cells its join depends on: N its own neighbour, K the neighbour of the side
// that follows clockwise, G the diagonal cell between them (row, column offsets).
struct DitchSide {
    std::vector<Ref<SceneObject>> MapGridDitch::*pieces;
    int32_t n[2];
    int32_t k[2];
    int32_t g[2];
};

// In the order the join treats them: right, top, left, bottom.
constexpr DitchSide kDitchSides[] = {
    {&MapGridDitch::m_right, {0, 1}, {-1, 0}, {-1, 1}},
    {&MapGridDitch::m_top, {1, 0}, {0, 1}, {1, 1}},
    {&MapGridDitch::m_left, {0, -1}, {1, 0}, {1, -1}},
    {&MapGridDitch::m_bottom, {-1, 0}, {0, -1}, {-1, -1}},
};

void showPiece(const std::vector<Ref<SceneObject>>& pieces, size_t index, bool show) {
    if (const Ref<SceneObject>& piece = pieces[index]) piece->setActive(show);
}

}  // namespace

void MapGridDitch::FreshWith(const DitchCells& ditches) {
    for (const DitchSide& side : kDitchSides)
        if ((this->*side.pieces).size() != kPiecesPerSide) return;
    auto ditchAt = [&](const int32_t(&offset)[2]) { return ditches.has(Row + offset[0], Col + offset[1]); };
    for (const DitchSide& side : kDitchSides) {
        const std::vector<Ref<SceneObject>>& pieces = this->*side.pieces;
        if (!pieces[0]) continue;
        if (ditchAt(side.n)) {
            // Pieces 1 to 3 are left as the template has them.
            showPiece(pieces, 0, false);
            showPiece(pieces, 4, true);
            continue;
        }
        const bool k = ditchAt(side.k);
        const bool g = ditchAt(side.g);
        showPiece(pieces, 0, true);
        showPiece(pieces, 1, !k);
        showPiece(pieces, 2, k && !g);
        showPiece(pieces, 3, k && g);
        showPiece(pieces, 4, k);
    }
}

void MapGridDitch::FreshDitches(const std::vector<std::shared_ptr<mgd_base>>& grids) {
    if (grids.empty()) return;
    FreshWith(DitchCells(grids));
}

void MapGridDitch::FreshAll(const std::vector<MapGridDitch*>& ditches,
                            const std::vector<std::shared_ptr<mgd_base>>& grids) {
    if (grids.empty()) return;
    const DitchCells cells(grids);
    for (MapGridDitch* ditch : ditches)
        if (ditch) ditch->FreshWith(cells);
}

void MapGridDitch::Copy(const MapGridBase& grid) {
    MapGridBase::Copy(grid);
    const auto* other = mapCast<MapGridDitch>(grid);
    if (!other) return;
    for (const DitchSide& side : kDitchSides) {
        const std::vector<Ref<SceneObject>>& mine = this->*side.pieces;
        const std::vector<Ref<SceneObject>>& theirs = other->*side.pieces;
        for (size_t i = 0; i < kPiecesPerSide && i < mine.size() && i < theirs.size(); ++i)
            if (mine[i] && theirs[i]) mine[i]->setActive(theirs[i]->activeSelf());
    }
}

void MapGridDitch::_EditorUpdate() {
    // Ditches rename themselves whether or not the game runs.
    if (ParentIsFunctionality()) RenameByPattern("gridEmpty_");
    if (!m_autioFresh) return;
    Transform* parent = transform()->parent();
    if (!parent) return;
    std::vector<MapGridDitch*> siblings;
    for (int i = 0; i < parent->childCount(); ++i) {
        SceneObject* child = parent->child(i)->sceneObject();
        if (!child->activeInHierarchy()) continue;
        if (auto* ditch = child->getComponent<MapGridDitch>()) siblings.push_back(ditch);
    }
    FreshWith(DitchCells(siblings));
}

}  // namespace fern::host
