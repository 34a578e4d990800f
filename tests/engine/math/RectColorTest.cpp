/*
 * Checks the rectangle, held as a minimum corner plus a size, and colours in float and 8-bit form.
 * The static_assert lines also require those operations to stay usable at compile time.
 */
#include <gtest/gtest.h>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"

namespace fern {
namespace {

TEST(Rect, EdgesAndMutators) {
    constexpr Rect r{1, 2, 4, 6};
    static_assert(r.xMax() == 5 && r.yMax() == 8 && r.center() == Vector2{3, 5});
    static_assert(Rect::minMaxRect(1, 2, 5, 8) == r);
    static_assert(r.min() == Vector2{1, 2} && r.max() == Vector2{5, 8} && r.size() == Vector2{4, 6});
    Rect m = r;
    // Moving one edge changes the size, since the opposite edge is fixed: width goes from 4 to 5.
    // setCenter, by contrast, keeps the size and moves the corner.
    m.setXMin(0);
    EXPECT_EQ(m, (Rect{0, 2, 5, 6}));  // the max edge stays
    m.setYMax(10);
    EXPECT_EQ(m, (Rect{0, 2, 5, 8}));
    m.setCenter({0, 0});
    EXPECT_EQ(m, (Rect{-2.5f, -4, 5, 8}));
    // Inputs are clamped to 0..1, so y = 2.0 lands on the max edge: 2 + 1 * 6 = 8.
    EXPECT_EQ(r.normalizedToPoint({0.5f, 2.0f}), (Vector2{3, 8}));
}

TEST(Rect, ContainsAndOverlaps) {
    const Rect r{0, 0, 10, 5};
    struct PointCase {
        Vector2 p;
        bool inside;
    };
    // The min edges belong to the rect and the max edges do not, so a point on the shared edge of
    // two neighbours lies in just one of them.
    const PointCase points[] = {{{0, 0}, true},  {{9.99f, 4.99f}, true}, {{10, 2}, false},
                                {{5, 5}, false}, {{-0.01f, 2}, false},   {{5, 2.5f}, true}};
    for (const PointCase& c : points)
        EXPECT_EQ(r.contains(c.p), c.inside) << c.p.x << "," << c.p.y;
    struct RectCase {
        Rect o;
        bool overlaps;
    };
    const RectCase rects[] = {{{5, 2, 10, 10}, true},
                              {{10, 0, 5, 5}, false},  // touching edge only
                              {{-5, -5, 30, 30}, true},
                              {{2, 6, 1, 1}, false},
                              {{2, 1, 1, 1}, true}};
    for (const RectCase& c : rects) {
        EXPECT_EQ(r.overlaps(c.o), c.overlaps);
        // Overlap must not depend on which rect asks, including when one encloses the other.
        EXPECT_EQ(c.o.overlaps(r), c.overlaps);
    }
}

TEST(Color, ArithmeticAndConversions) {
    static_assert(Color(0.1f, 0.2f, 0.3f).a == 1.0f);
    static_assert(Color::clear().a == 0.0f && Color::white() == Color(1, 1, 1, 1));
    // Sums are not clamped, and alpha adds like the other channels: 1 + 1 = 2.
    EXPECT_TRUE(approxEqual(Color::red() + Color::blue(), Color(1, 0, 1, 2)));
    EXPECT_TRUE(approxEqual(Color(0.5f, 1, 1, 1) * Color(0.5f, 0.5f, 0, 1), Color(0.25f, 0.5f, 0, 1)));
    EXPECT_TRUE(approxEqual(Color::white() * 0.5f, Color(0.5f, 0.5f, 0.5f, 0.5f)));
    EXPECT_TRUE(approxEqual(Color::white() - Color::gray(), Color(0.5f, 0.5f, 0.5f, 0)));
    EXPECT_TRUE(approxEqual(lerp(Color::black(), Color::white(), 0.25f), Color(0.25f, 0.25f, 0.25f, 1)));
    EXPECT_TRUE(approxEqual(lerp(Color::black(), Color::white(), 4.0f), Color::white()));
    EXPECT_TRUE(approxEqual(lerpUnclamped(Color::black(), Color::gray(), 2.0f), Color::white()));

    // 0.5 * 255 = 127.5 rounds up to 128, while -3 and 2 are clamped to the ends.
    EXPECT_EQ(Color32::fromColor(Color(1.0f, 0.5f, -3.0f, 2.0f)), Color32(255, 128, 0, 255));
    // NaN fails every ordered comparison and can slip through a plain clamp, and converting it to
    // an integer is undefined in C++. It has to become 0 first.
    EXPECT_EQ(Color32::fromColor(Color(std::nanf(""), 0, 0, 1)), Color32(0, 0, 0, 255));
    EXPECT_TRUE(approxEqual(Color32(255, 0, 51, 0).toColor(), Color(1, 0, 0.2f, 0)));
}

}  // namespace
}  // namespace fern
