/*
 * Checks how a rect is placed inside its parent from anchors, pivot, offset and size delta, and
 * the functions that solve for one of those inputs. Each axis works alone: the size is the
 * parent's size times the anchor span plus sizeDelta, and the pivot sits at the point that divides
 * the anchor span by the pivot fraction, plus anchoredPosition. One table drives both the forward
 * test and its inverse.
 */
#include "engine/math/RectLayout.h"

#include <gtest/gtest.h>

namespace fern {
namespace {

// A 400 x 300 parent with a centred pivot, so its own rect starts at (-200, -150).
constexpr Rect kParent{-200, -150, 400, 300};

struct LayoutCase {
    const char* what;
    // Filled in the order parent rect, anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta.
    RectLayoutInput in;
    // Measured from the rect's own pivot, so its minimum corner is -pivot * size.
    Rect rect;
    // Where the pivot lands, in the parent's space.
    Vector2 localPosition;
};

const LayoutCase kCases[] = {
    {"stretched with margins",
     {kParent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}},
     {-190, -145, 380, 290},
     {0, 0}},
    {"top-right point anchor, top-right pivot",
     {kParent, {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}},
     {-100, -50, 100, 50},
     {190, 140}},
    {"centre point anchor, bottom-left pivot",
     {kParent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {5, 6}, {80, 40}},
     {0, 0, 80, 40},
     {5, 6}},
    {"bottom bar stretched horizontally",
     {kParent, {0, 0}, {1, 0}, {0.5f, 0}, {0, 20}, {-40, 60}},
     {-180, 0, 360, 60},
     {0, -130}},
    {"partial anchors, top-left pivot",
     {kParent, {0.25f, 0.5f}, {0.75f, 1}, {0, 1}, {3, -4}, {10, 0}},
     {0, -150, 210, 150},
     {-97, 146}},
    {"pivot outside the rect",
     {kParent, {0, 0}, {1, 1}, {1.5f, -0.5f}, {0, 0}, {0, 0}},
     {-600, 150, 400, 300},
     {400, -300}},
    {"parent with a corner pivot",
     {{0, 0, 100, 100}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10}},
     {-5, -5, 10, 10},
     {50, 50}},
};

TEST(RectLayout, ComputesRectAndPivotPosition) {
    for (const LayoutCase& c : kCases) {
        RectLayoutResult out = computeRectLayout(c.in);
        EXPECT_TRUE(approxEqual(out.rect, c.rect)) << c.what << ": " << out.rect.x << "," << out.rect.y << " "
                                                   << out.rect.width << "x" << out.rect.height;
        EXPECT_TRUE(approxEqual(out.localPosition, c.localPosition))
            << c.what << ": " << out.localPosition.x << "," << out.localPosition.y;
    }
}

TEST(RectLayout, AnchoredPositionInvertsThePlacement) {
    for (const LayoutCase& c : kCases) {
        Vector2 target{37, -12};
        RectLayoutInput moved = c.in;
        moved.anchoredPosition = anchoredPositionForLocalPosition(c.in, target);
        EXPECT_TRUE(approxEqual(computeRectLayout(moved).localPosition, target)) << c.what;
        // The reverse direction: the position expected in the table must lead back to the offset
        // it was computed from.
        EXPECT_TRUE(
            approxEqual(anchoredPositionForLocalPosition(c.in, c.localPosition), c.in.anchoredPosition))
            << c.what;
    }
}

TEST(RectLayout, SizeAlongCurrentAnchors) {
    // The anchors already span 400 * 0.5 = 200, so reaching 100 takes a delta of -100. Where they
    // coincide, the delta is the size itself.
    EXPECT_FLOAT_EQ(sizeDeltaForSize(100, 0.2f, 0.7f, 400), -100);
    EXPECT_FLOAT_EQ(sizeDeltaForSize(100, 0.5f, 0.5f, 400), 100);
    RectLayoutInput in{kParent, {0.2f, 0}, {0.7f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
    in.sizeDelta = {sizeDeltaForSize(120, in.anchorMin.x, in.anchorMax.x, kParent.width),
                    sizeDeltaForSize(90, in.anchorMin.y, in.anchorMax.y, kParent.height)};
    EXPECT_TRUE(approxEqual(computeRectLayout(in).rect.size(), Vector2{120, 90}));
}

TEST(RectLayout, NestedParents) {
    // A 1080 x 1920 screen-sized root, a panel stretched inside it, and a header pinned to the panel's top.
    const Rect root{-540, -960, 1080, 1920};
    // Width is 1080 - 80 = 1000 and height 1920 - 80 = 1840. With pivot (0, 0) the panel's origin
    // is its lower left corner, at -540 + 40 and -960 + 40.
    RectLayoutResult panel = computeRectLayout({root, {0, 0}, {1, 1}, {0, 0}, {40, 40}, {-80, -80}});
    EXPECT_TRUE(approxEqual(panel.rect, Rect{0, 0, 1000, 1840}));
    EXPECT_TRUE(approxEqual(panel.localPosition, Vector2{-500, -920}));

    RectLayoutResult header =
        computeRectLayout({panel.rect, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -20}, {200, 100}});
    // The results are in the panel's space, because panel.rect was passed as the parent: the pivot
    // is at y = 1840 - 20 = 1820, and the header hangs below it.
    EXPECT_TRUE(approxEqual(header.rect, Rect{-100, -100, 200, 100}));
    EXPECT_TRUE(approxEqual(header.localPosition, Vector2{500, 1820}));
    // In the root's space: centred horizontally, top edge 40 + 20 below the root's top.
    Vector2 inRoot = panel.localPosition + header.localPosition;
    // Positions simply add up here, as this layout has no rotation or scale between the levels.
    EXPECT_TRUE(approxEqual(inRoot, Vector2{0, 900}));
    EXPECT_FLOAT_EQ(inRoot.y + header.rect.yMax(), 960 - 60);
}

}  // namespace
}  // namespace fern
