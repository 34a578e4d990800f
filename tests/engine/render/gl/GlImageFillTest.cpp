#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/gl/GlImageFill.h"

namespace fern::test {
namespace {

float areaOf(const std::vector<std::vector<Vector2>>& pieces) {
    float area = 0.0f;
    for (const std::vector<Vector2>& p : pieces)
        for (size_t i = 0; i < p.size(); ++i) {
            const Vector2 a = p[i], b = p[(i + 1) % p.size()];
            area += (a.x * b.y - b.x * a.y) * 0.5f;  // positive for counter-clockwise corners
        }
    return area;
}

bool covers(const std::vector<std::vector<Vector2>>& pieces, Vector2 q) {
    for (const std::vector<Vector2>& p : pieces) {
        bool inside = p.size() >= 3;
        for (size_t i = 0; i < p.size() && inside; ++i) {
            const Vector2 a = p[i], b = p[(i + 1) % p.size()];
            inside = (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x) >= 0.0f;
        }
        if (inside) return true;
    }
    return false;
}

// On a 4 x 2 rect at (10, 20): the share covered, a point that must be covered and one that must not be.
TEST(FilledImagePolygons, CoverTheShareOfTheRectTheirMethodSweeps) {
    using M = Image::FillMethod;
    struct Case {
        M method;
        int origin;
        bool clockwise;
        float amount;
        float area;
        Vector2 in, out;
    };
    const Case cases[] = {
        {M::Horizontal, 0, true, 0.25f, 2.0f, {10.5f, 21}, {12, 21}},
        {M::Horizontal, 1, true, 0.25f, 2.0f, {13.5f, 21}, {12, 21}},
        {M::Vertical, 1, true, 0.5f, 4.0f, {12, 21.5f}, {12, 20.5f}},
        // About the bottom-left corner, clockwise from the left edge: 45 degrees reach the point (2, 2) up.
        {M::Radial90, 0, true, 0.5f, 2.0f, {10.5f, 21.5f}, {13, 20.5f}},
        {M::Radial90, 0, false, 0.5f, 6.0f, {13, 20.5f}, {10.5f, 21.5f}},
        {M::Radial90, 2, true, 1.0f, 8.0f, {10.1f, 20.1f}, {9, 21}},
        // About the bottom edge's middle, counter-clockwise from the right: half the sweep is the right half.
        {M::Radial180, 0, false, 0.5f, 4.0f, {13, 21}, {11, 21}},
        {M::Radial180, 0, true, 0.5f, 4.0f, {11, 21}, {13, 21}},
        // About the centre from straight down, clockwise: a quarter turn covers the lower left.
        {M::Radial360, 0, true, 0.25f, 2.0f, {11, 20.5f}, {13, 20.5f}},
        {M::Radial360, 0, false, 0.25f, 2.0f, {13, 20.5f}, {11, 20.5f}},
        {M::Radial360, 2, true, 0.75f, 6.0f, {13, 21.5f}, {11, 21.5f}},
        {M::Radial360, 3, true, 1.0f, 8.0f, {13.9f, 20.1f}, {15, 21}},
    };
    const Rect r{10, 20, 4, 2};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "method " << int(c.method) << " origin " << c.origin << " clockwise "
                                        << c.clockwise << " amount " << c.amount);
        const auto pieces = filledImagePolygons(r, c.method, c.origin, c.clockwise, c.amount);
        EXPECT_NEAR(areaOf(pieces), c.area, 1e-3f);
        EXPECT_TRUE(covers(pieces, c.in));
        EXPECT_FALSE(covers(pieces, c.out));
    }
    EXPECT_TRUE(filledImagePolygons(r, M::Radial360, 0, true, 0.0f).empty()) << "nothing at amount 0";
    EXPECT_TRUE(filledImagePolygons({0, 0, 0, 4}, M::Radial90, 0, true, 1.0f).empty()) << "nothing in an empty rect";
}

}  // namespace
}  // namespace fern::test
