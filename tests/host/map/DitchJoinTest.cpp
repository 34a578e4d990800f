/*
 * Checks how ditch tiles show and hide their border pieces according to neighbouring ditches.
 * Layouts are drawn as text; draw() turns each '#' into a tile in the scene and a matching map
 * record, and expectChecks() compares the pieces with strings worked out by hand. The same layouts
 * go through different ways of refreshing: all tiles at once, one tile at a time, and at design
 * time from the sibling tiles instead of records. The remaining tests cover templates with hidden
 * pieces, incomplete sides and copying.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MapSamples.h"
#include "MapTestSupport.h"
#include "host/map/MapGridDitch.h"

namespace fern::host::test {
namespace {

// Hand-drawn ditch layouts. The first line is the highest row (top = next row), columns run left to right
// from 1; '#' is a ditch. Each check names a cell and, per side in the order right, top, left, bottom, the
// five pieces as worked out by hand from the join rules: '+' shown, '-' hidden. Pieces start shown, so a
// side whose own neighbour is a ditch reads "-++++" (bank hidden, link shown, corner pieces kept).
struct Check {
    // Character i of a string stands for piece i of that side, so the order of the side lists
    // matters. Rows count upwards from 1 at the bottom line of the drawing.
    int32_t row, col;
    const char* right;
    const char* top;
    const char* left;
    const char* bottom;
};

struct Layout {
    const char* name;
    std::vector<std::string> drawing;
    std::vector<Check> checks;
};

// In these tables a side without a ditch of its own depends on the next side clockwise (right,
// bottom, left, top). No ditch there gives "++---". A ditch there gives "+-+-+", or "+--++" if the
// cell diagonally between the two sides is a ditch as well. In "corner", cell (2, 1) has nothing
// on its right, a ditch below at (1, 1) and one diagonally at (1, 2), so its right side reads
// "+--++".
const std::vector<Layout>& layouts() {
    static const std::vector<Layout> all = {
        {"straight",
         {"###"},
         {{1, 2, "-++++", "+-+-+", "-++++", "+-+-+"}, {1, 1, "-++++", "+-+-+", "++---", "++---"}}},
        {"corner",
         {"#.", "##"},
         {{1, 1, "-++++", "-++++", "+-+-+", "++---"}, {2, 1, "+--++", "++---", "++---", "-++++"}}},
        {"T",
         {"###", ".#."},
         {{2, 2, "-++++", "+-+-+", "-++++", "-++++"}, {1, 2, "++---", "-++++", "+--++", "++---"}}},
        {"cross",
         {".#.", "###", ".#."},
         {{2, 2, "-++++", "-++++", "-++++", "-++++"}, {2, 3, "++---", "++---", "-++++", "+--++"}}},
        {"isolated",
         {"....#", ".....", "#...."},
         {{3, 5, "++---", "++---", "++---", "++---"}, {1, 1, "++---", "++---", "++---", "++---"}}},
        {"block at the map border",
         {"##", "##"},
         {{1, 1, "-++++", "-++++", "+-+-+", "++---"},
          {2, 2, "+-+-+", "++---", "-++++", "-++++"},
          {2, 1, "-++++", "+-+-+", "++---", "-++++"},
          {1, 2, "++---", "-++++", "-++++", "+-+-+"}}},
    };
    return all;
}

class DitchJoinTest : public MapSceneTest {
protected:
    // A ditch tile with its twenty pieces (children "r0".."b4"), all shown.
    MapGridDitch* ditch(int32_t row, int32_t col) {
        MapGridDitch* d = tile<MapGridDitch>("ditch", row, col);
        // Pairs each side list with its letter, so one loop fills all four. Pieces are appended in
        // index order, which the strings in the tables rely on.
        for (auto [list, side] :
             {std::pair{&MapGridDitch::m_right, 'r'}, std::pair{&MapGridDitch::m_top, 't'},
              std::pair{&MapGridDitch::m_left, 'l'}, std::pair{&MapGridDitch::m_bottom, 'b'}}) {
            for (int i = 0; i < 5; ++i) {
                SceneObject* piece = SceneObject::create(std::string(1, side) + std::to_string(i));
                piece->transform()->setParent(d->transform());
                (d->*list).push_back(piece);
            }
        }
        return d;
    }

    // Every ditch of a drawing, by cell, and the matching records.
    void draw(const Layout& layout) {
        const int32_t rows = static_cast<int32_t>(layout.drawing.size());
        for (int32_t line = 0; line < rows; ++line) {
            const std::string& text = layout.drawing[static_cast<size_t>(line)];
            for (size_t c = 0; c < text.size(); ++c) {
                if (text[c] != '#') continue;
                const int32_t row = rows - line;
                const int32_t col = static_cast<int32_t>(c) + 1;
                ditches[{row, col}] = ditch(row, col);
                // Tile and record describe the same cell. The records serve the refreshes at run
                // time, the tiles the one at design time.
                records.push_back(record<mgd_ditch>("", row, col, MapConfig::GridType::t_ditch1));
            }
        }
    }

    static std::string pieces(const std::vector<Ref<SceneObject>>& side) {
        std::string out;
        // Reads each piece's own flag, not whether its parents are active. A missing piece prints
        // '?', which no expected string contains, so it cannot pass unnoticed.
        for (const Ref<SceneObject>& piece : side)
            out += !piece ? '?' : piece->activeSelf() ? '+' : '-';
        return out;
    }

    void expectChecks(const Layout& layout, const char* how) {
        for (const Check& c : layout.checks) {
            // at() throws if a check names a cell that the layout does not draw, so a mistake in a
            // table does not add a null tile.
            MapGridDitch* d = ditches.at({c.row, c.col});
            const std::string where = std::string(layout.name) + " " + how + " at (" + std::to_string(c.row) +
                                      ", " + std::to_string(c.col) + ")";
            EXPECT_EQ(pieces(d->m_right), c.right) << where << " right";
            EXPECT_EQ(pieces(d->m_top), c.top) << where << " top";
            EXPECT_EQ(pieces(d->m_left), c.left) << where << " left";
            EXPECT_EQ(pieces(d->m_bottom), c.bottom) << where << " bottom";
        }
    }

    std::vector<MapGridDitch*> allDitches() const {
        std::vector<MapGridDitch*> out;
        for (const auto& [cell, d] : ditches)
            out.push_back(d);
        return out;
    }

    // Filled by draw() and keyed by row, then column. The pointers do not own the tiles, so
    // clearing the map leaves them in the scene.
    std::map<std::pair<int32_t, int32_t>, MapGridDitch*> ditches;
    std::vector<std::shared_ptr<mgd_base>> records;
};

TEST_F(DitchJoinTest, EveryLayoutJoinsAsDrawnAgainstTheMapRecords) {
    for (const Layout& layout : layouts()) {
        draw(layout);
        MapGridDitch::FreshAll(allDitches(), records);
        expectChecks(layout, "all at once");
        // The tiles of this layout leave their parent, and both collections are emptied, so the
        // next layout is joined and checked with its own cells alone.
        for (MapGridDitch* d : allDitches())
            d->sceneObject()->transform()->setParent(nullptr);
        ditches.clear();
        records.clear();
    }
}

TEST_F(DitchJoinTest, OneDitchAtATimeJoinsTheSameWay) {
    const Layout& layout = layouts()[2];  // T
    draw(layout);
    // All records exist before the first refresh, so a tile joins with neighbours that have not
    // been refreshed yet.
    for (MapGridDitch* d : allDitches())
        d->FreshDitches(records);
    expectChecks(layout, "one at a time");
}

TEST_F(DitchJoinTest, AtDesignTimeADitchJoinsWithItsActiveSiblings) {
    MapGridBase::SetGameRunning(false);
    const Layout& layout = layouts()[3];  // cross
    draw(layout);
    // An inactive ditch beside the cross is no neighbour.
    MapGridDitch* hidden = ditch(2, 4);
    // It stands right of (2, 3), whose right side must still read "++---"; counted as a neighbour
    // it would turn that into "-++++". It is not in ditches, so it is neither updated nor checked.
    hidden->sceneObject()->setActive(false);
    for (MapGridDitch* d : allDitches())
        d->_EditorUpdate();
    expectChecks(layout, "at design time");
    // The update at design time also renames the tile after its row and column.
    EXPECT_EQ(ditches.at({2, 3})->sceneObject()->name(), "gridEmpty_2_3");
}

TEST_F(DitchJoinTest, ALinkedSideKeepsItsCornerPiecesAsTheTemplateHasThem) {
    MapGridDitch* left = ditch(1, 1);
    ditch(1, 2);
    // Hides pieces 1 and 3 and keeps 2, so the side starts as "+-+-+". Joining with (1, 2) hides
    // only the bank, piece 0, and gives "--+-+".
    for (int i = 1; i <= 3; ++i)
        left->m_right[static_cast<size_t>(i)]->setActive(i == 2);
    left->FreshDitches({record<mgd_ditch>("", 1, 1, MapConfig::GridType::t_ditch1),
                        record<mgd_ditch>("", 1, 2, MapConfig::GridType::t_ditch1)});
    EXPECT_EQ(pieces(left->m_right), "--+-+");
}

TEST_F(DitchJoinTest, IncompleteSidesAndMissingBanksAreLeftAlone) {
    MapGridDitch* shortSide = ditch(1, 1);
    // Four pieces instead of five. The record at (1, 2) would otherwise hide the bank on the right
    // side, so the unchanged right side shows that the whole tile was skipped.
    shortSide->m_top.pop_back();
    MapGridDitch* noBank = ditch(5, 5);
    noBank->m_left[0] = nullptr;
    noBank->m_top[2] = nullptr;
    // The null at the end of the records must be passed over like the null pieces above.
    std::vector<std::shared_ptr<mgd_base>> cells = {
        record<mgd_ditch>("", 1, 2, MapConfig::GridType::t_ditch1),
        record<mgd_ditch>("", 5, 5, MapConfig::GridType::t_ditch1), nullptr};
    shortSide->FreshDitches(cells);
    EXPECT_EQ(pieces(shortSide->m_right), "+++++") << "a side list not of five leaves every side unchanged";
    noBank->FreshDitches(cells);
    // The missing bank on the left stops that side alone; the right side is still worked out, here
    // as a side with no neighbours.
    EXPECT_EQ(pieces(noBank->m_right), "++---");
    EXPECT_EQ(pieces(noBank->m_left).substr(1), "++++") << "no bank: the side is skipped";
    noBank->FreshDitches({});
    EXPECT_EQ(pieces(noBank->m_right), "++---") << "no records: nothing changes";
}

TEST_F(DitchJoinTest, CopyTakesThePiecesOfAnotherDitch) {
    MapGridDitch* a = ditch(1, 1);
    MapGridDitch* b = ditch(3, 3);
    b->m_bottom[3]->setActive(false);
    b->m_left[0]->setActive(false);
    // All pieces of a are shown before the copy, so the hidden ones seen afterwards can only come
    // from b. The row is taken over too.
    a->Copy(*b);
    EXPECT_EQ(pieces(a->m_bottom), "+++-+");
    EXPECT_EQ(pieces(a->m_left), "-++++");
    EXPECT_EQ(a->Row, 3);
}

}  // namespace
}  // namespace fern::host::test
