/*
 * Runs small tables of points, segments, lines, polygons and circles through CxMath2D and compares
 * the results with known values. Answers come back as return values or through reference
 * parameters, and the tests also fix what those parameters hold when there is no answer, since
 * callers may read them anyway. The polygons at the top are shared and constant; everything else
 * is local to a test. Segments are bounded and lines are the a, b, c of ax + by + c = 0, a
 * difference that decides many of the cases.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/geometry/CxMath2D.h"

// Every expected value below comes from cxmath2d_expected.py (exact fractions or an independent method:
// Cramer's rule, projections, shoelace, winding numbers, monotone-chain hulls, grid sums, angle sweeps), or
// is given by hand where the answer is a rule for degenerate input.
namespace fern::host::test {
namespace {

using M = CxMath2D;
using P = CxMath2D::Point;
using Seg = CxMath2D::LINESEG;
using Poly = std::vector<P>;

// Allows for float rounding in computed coordinates; tests that chain more operations pass a wider
// tolerance.
constexpr float kTol = 1e-5f;

void expectPoint(P actual, P expected, const std::string& what, float tol = kTol) {
    EXPECT_NEAR(actual.x, expected.x, tol) << what;
    EXPECT_NEAR(actual.y, expected.y, tol) << what;
}

// The same square in both vertex orders: counter-clockwise here, clockwise below. Functions that
// depend on orientation must tell them apart.
const Poly kSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const Poly kClockwiseSquare = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
// Counter-clockwise, with one inward corner at (1, 1).
const Poly kL = {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {0, 3}};
const Poly kTriangle = {{0, 0}, {6, 0}, {0, 3}};
// Its edges cross at (1, 1), so it is not a simple polygon.
const Poly kBowtie = {{0, 0}, {2, 2}, {2, 0}, {0, 2}};
// The vertex (2, 1) is a notch in the lower side.
const Poly kArrow = {{0, 0}, {2, 1}, {4, 0}, {2, 4}};
// Its vertices share heights with the test points, so that rays pass exactly through corners.
const Poly kDiamond = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};

TEST(CxMath2D, DistancesProductsAndRotation) {
    struct Case {
        P sp, ep, op;
        float multiply;
    };
    // The cross product of sp and ep as seen from op, positive when ep lies counter-clockwise of
    // sp. In the last case the arms are (2, 0) and (0, 4), giving 2 * 4 = 8.
    for (const Case& c : {Case{{1, 0}, {0, 1}, {0, 0}, 1}, Case{{0, 1}, {1, 0}, {0, 0}, -1},
                          Case{{2, 2}, {4, 4}, {0, 0}, 0}, Case{{3, 1}, {1, 5}, {1, 1}, 8}})
        EXPECT_FLOAT_EQ(M::multiply(c.sp, c.ep, c.op), c.multiply);
    EXPECT_FLOAT_EQ(M::dotmultiply({3, 1}, {1, 5}, {1, 1}), 0.0f);
    // The arms from (1, 1) are (3, 0) and (2, 4), so the dot product is 3 * 2 + 0 * 4 = 6.
    EXPECT_FLOAT_EQ(M::dotmultiply({4, 1}, {3, 5}, {1, 1}), 6.0f);
    EXPECT_FLOAT_EQ(M::dist({1, 1}, {4, 5}), 5.0f);
    EXPECT_FLOAT_EQ(M::dist({2, 2}, {2, 2}), 0.0f);
    // The arguments are centre, angle in radians, then point, and a positive angle turns
    // counter-clockwise: two to the right of the centre becomes two above it.
    expectPoint(M::rotate({1, 1}, 1.5707964f, {3, 1}), {1, 3}, "a quarter turn about (1, 1)");
    expectPoint(M::rotate({0, 0}, 3.1415927f, {2, -1}), {-2, 1}, "a half turn");
    expectPoint(M::rotate({5, 5}, 2.0f, {5, 5}), {5, 5}, "the centre stays");
}

TEST(CxMath2D, OnlineIsAnExactTest) {
    // Small whole numbers are exact in float, so these points can meet a test that has no
    // tolerance.
    const Seg slanted({0, 0}, {3, 1});
    EXPECT_TRUE(M::online(slanted, {0, 0}));
    EXPECT_TRUE(M::online(slanted, {3, 1}));
    EXPECT_TRUE(M::online(Seg({0, 0}, {4, 4}), {1, 1}));
    EXPECT_FALSE(M::online(slanted, {6, 2})) << "on the line, beyond the end";
    // (0.02, 0.1) is a fifth of the way to (0.1, 0.5), but rounded to floats it is off that line.
    EXPECT_FALSE(M::online(Seg({0, 0}, {0.1f, 0.5f}), {0.1f / 5, 0.5f / 5}))
        << "off the segment by rounding only";
    EXPECT_TRUE(M::online(Seg({2, 2}, {2, 2}), {2, 2})) << "a segment of no length holds its point";
    EXPECT_FALSE(M::online(Seg({2, 2}, {2, 2}), {2, 3}));
}

TEST(CxMath2D, Angles) {
    struct Case {
        P o, s, e;
        float angle;
    };
    // The angle at o from s to e, positive when the turn is counter-clockwise.
    const Case cases[] = {
        {{0, 0}, {1, 0}, {0, 1}, 1.5707963f},
        {{0, 0}, {1, 0}, {0, -1}, -1.5707963f},
        {{1, 1}, {2, 1}, {2, 2}, 0.7853982f},
        {{0, 0}, {1, 0}, {-3, 0}, -3.1415925f},  // opposite directions: the float below pi, negated
        {{0, 0}, {2, 0}, {5, 0}, 0.0f},
        {{0, 0}, {0, 0}, {5, 0}, 0.0f},  // an arm of no length: no angle
    };
    for (const Case& c : cases)
        EXPECT_NEAR(M::angle(c.o, c.s, c.e), c.angle, 1e-6f);
    // Only the directions matter, not where the segments lie: (1, 0) against (0, 6) is a quarter
    // turn although they share no point.
    EXPECT_NEAR(M::lsangle(Seg({3, 3}, {4, 3}), Seg({-1, -1}, {-1, 5})), 1.5707963f, 1e-6f);
    // The directions are (2, 0) and (1, 1): 2 / (2 * sqrt 2) is about 0.7071.
    EXPECT_NEAR(M::cosine(Seg({0, 0}, {2, 0}), Seg({1, 1}, {2, 2})), 0.70710678f, 1e-6f);
    EXPECT_FLOAT_EQ(M::cosine(Seg({0, 0}, {0, 0}), Seg({1, 1}, {2, 2})), 0.0f) << "no direction";
}

TEST(CxMath2D, PointsAgainstSegmentsAndLines) {
    struct Relation {
        P p, s, e;
        float r;
    };
    // The result is where p projects onto the segment, as a fraction of its length: 0 at s, 1 at
    // e, outside that range beyond the ends. For (5, -2) it is 5 / 2 = 2.5. A segment of no length
    // gives 0 instead of a division by zero.
    for (const Relation& c :
         {Relation{{1, 1}, {0, 0}, {2, 0}, 0.5f}, Relation{{-1, 3}, {0, 0}, {2, 0}, -0.5f},
          Relation{{5, -2}, {0, 0}, {2, 0}, 2.5f}, Relation{{3, 4}, {1, 1}, {1, 5}, 0.75f},
          Relation{{7, 7}, {1, 1}, {1, 1}, 0.0f}})
        EXPECT_FLOAT_EQ(M::relation(c.p, Seg(c.s, c.e)), c.r);
    expectPoint(M::perpendicular({3, 4}, Seg({1, 1}, {1, 5})), {1, 4}, "foot");
    // The foot is taken on the endless line, so a fraction of 2.5 lands at x = 5 rather than
    // stopping at the end.
    expectPoint(M::perpendicular({5, -2}, Seg({0, 0}, {2, 0})), {5, 0}, "foot beyond the end");

    struct Nearest {
        P p, s, e, np;
        float d;
    };
    // Here the nearest point is held to the segment: (-3, 4) projects before the start, so the
    // start is used and the distance is that of a 3-4-5 triangle.
    const Nearest nearest[] = {
        {{1, 1}, {0, 0}, {2, 0}, {1, 0}, 1.0f},
        {{-3, 4}, {0, 0}, {2, 0}, {0, 0}, 5.0f},
        {{5, 4}, {0, 0}, {2, 0}, {2, 0}, 5.0f},
        {{1, 2}, {3, 3}, {3, 3}, {3, 3}, 2.236068f},  // a segment of no length is its point
    };
    for (const Nearest& c : nearest) {
        P np;
        EXPECT_NEAR(M::ptolinesegdist(c.p, Seg(c.s, c.e), np), c.d, kTol);
        expectPoint(np, c.np, "nearest");
    }
    // The segment stands for the whole line y = x, and 5 / sqrt 2 is about 3.5355.
    EXPECT_NEAR(M::ptoldist({0, 5}, Seg({0, 0}, {1, 1})), 3.5355339f, kTol);
    EXPECT_NEAR(M::ptoldist({3, 0}, Seg({1, 0}, {1, 7})), 2.0f, kTol);
    EXPECT_NEAR(M::ptoldist({1, 2}, Seg({4, 6}, {4, 6})), 5.0f, kTol) << "no line: the distance to the point";

    const Poly polyline = {{0, 0}, {4, 0}, {4, 4}};
    struct OnSet {
        P p, q;
        float d;
    };
    // An edge from (4, 4) back to (0, 0) would come within about 2.12 of (0, 3), so the expected 3
    // shows that no such edge is counted. A point on a vertex is at distance 0.
    for (const OnSet& c : {OnSet{{2, 1}, {2, 0}, 1}, OnSet{{5, 2}, {4, 2}, 1}, OnSet{{0, 3}, {0, 0}, 3},
                           OnSet{{4, 0}, {4, 0}, 0}}) {
        P q;
        EXPECT_NEAR(M::ptopointset(polyline, c.p, q), c.d, kTol);
        expectPoint(q, c.q, "nearest on the polyline");
    }
    // Starts away from the origin so that the check below proves the call wrote to it.
    P q(9, 9);
    EXPECT_EQ(M::ptopointset({{1, 1}}, {0, 0}, q), M::Fmax) << "one point is no polyline";
    expectPoint(q, {0, 0}, "and q is the origin");
    EXPECT_EQ(M::ptopointset({}, {0, 0}, q), M::Fmax);
    // The polyline is open: (0, 3) is 3 from it although the closing edge would pass through it.
    EXPECT_TRUE(M::CircleInsidePolygon({2, 1}, 1.5f, polyline));
    EXPECT_FALSE(M::CircleInsidePolygon({2, 1}, 1.0f, polyline)) << "strictly closer than the radius";
    EXPECT_FALSE(M::CircleInsidePolygon({0, 3}, 2.0f, polyline));
}

TEST(CxMath2D, SegmentCrossings) {
    // Three strengths of meeting: meet counts touching and overlap, proper needs a real crossing
    // inside both segments, and meetsLine tests u against the endless line through v. The last is
    // not symmetric, so the order of u and v matters.
    struct Case {
        Seg u, v;
        bool meet, proper, meetsLine;
    };
    const Case cases[] = {
        {Seg({0, 0}, {2, 2}), Seg({0, 2}, {2, 0}), true, true, true},
        {Seg({0, 0}, {2, 0}), Seg({2, 0}, {3, 5}), true, false, true},  // touching at an end
        {Seg({0, 0}, {2, 0}), Seg({1, 0}, {1, 3}), true, false, true},  // an end on the other
        {Seg({0, 0}, {1, 1}), Seg({2, 0}, {3, -1}), false, false,
         true},  // apart; u ends on v's line x + y = 2
        {Seg({0, 0}, {1, 0}), Seg({3, 1}, {3, -1}), false, false, false},  // v's line x = 3 is beyond u
        {Seg({0, 0}, {4, 0}), Seg({3, 1}, {3, 2}), false, false, true},    // apart, but u crosses v's line
        {Seg({0, 0}, {2, 0}), Seg({1, 0}, {3, 0}), true, false, true},     // overlapping collinear
        {Seg({0, 0}, {1, 0}), Seg({2, 0}, {3, 0}), false, false, true},    // collinear, apart
        {Seg({1, 1}, {1, 1}), Seg({0, 0}, {2, 2}), true, false, true},     // a point on a segment
    };
    for (const Case& c : cases) {
        EXPECT_EQ(M::intersect(c.u, c.v), c.meet)
            << c.u.s.x << "," << c.u.s.y << " " << c.v.s.x << "," << c.v.s.y;
        EXPECT_EQ(M::intersect_A(c.u, c.v), c.proper) << c.u.s.x << "," << c.u.s.y;
        EXPECT_EQ(M::intersect_l(c.u, c.v), c.meetsLine) << c.u.s.x << "," << c.u.s.y;
    }
}

TEST(CxMath2D, Lines) {
    struct Made {
        P p1, p2;
        float a, b, c;
    };
    // The coefficients are left unscaled, but their sign is chosen so that a is not negative: the
    // differences for (0, 2) and (2, 0) come out as 2, 2, -4 rather than -2, -2, 4. With a = 0 the
    // sign of b stays, as in the third case.
    for (const Made& m : {Made{{0, 0}, {1, 1}, 1, -1, 0}, Made{{0, 2}, {2, 0}, 2, 2, -4},
                          Made{{1, 3}, {4, 3}, 0, -3, 9}, Made{{2, 0}, {2, 5}, 5, 0, -10}}) {
        const M::LINE l = M::makeline(m.p1, m.p2);
        EXPECT_FLOAT_EQ(l.a, m.a);
        EXPECT_FLOAT_EQ(l.b, m.b);
        EXPECT_FLOAT_EQ(l.c, m.c);
    }
    // The slope is -a / b; a vertical line has b = 0 and gets Fmax instead.
    EXPECT_FLOAT_EQ(M::slope(M::LINE(1, -1, 0)), 1.0f);
    EXPECT_FLOAT_EQ(M::slope(M::LINE(0, -3, 9)), 0.0f);
    EXPECT_EQ(M::slope(M::LINE(5, 0, -10)), M::Fmax);
    EXPECT_FLOAT_EQ(M::slope(M::LINE(2, 2, -4)), -1.0f);
    // A falling line gives an angle between a quarter and a half turn, not a negative one: slope
    // -1 is three quarters of pi.
    EXPECT_NEAR(M::alpha(M::LINE(1, -1, 0)), 0.7853982f, 1e-6f);
    EXPECT_NEAR(M::alpha(M::LINE(0, -3, 9)), 3.1415927f, 1e-6f) << "a horizontal line gives pi, not 0";
    EXPECT_NEAR(M::alpha(M::LINE(2, 2, -4)), 2.3561945f, 1e-6f);
    EXPECT_NEAR(M::alpha(M::LINE(5, 0, -10)), 1.5707964f, 1e-6f);

    struct Mirror {
        M::LINE l;
        P p, image;
    };
    // The origin lies at distance sqrt 2 from x + y = 2, so its image is as far beyond, at (2, 2).
    // With a and b both 0 there is no mirror, and the point comes back unchanged.
    for (const Mirror& m :
         {Mirror{M::LINE(1, -1, 0), {2, 0}, {0, 2}}, Mirror{M::LINE(0, 1, -1), {3, 5}, {3, -3}},
          Mirror{M::LINE(1, 1, -2), {0, 0}, {2, 2}}, Mirror{M::LINE(0, 0, 4), {3, 5}, {3, 5}}})
        expectPoint(M::symmetry(m.l, m.p), m.image, "mirror image");

    // A starting value that matches no expected answer, so a call that left p alone would show.
    P p(7, 7);
    EXPECT_TRUE(M::lineintersect(M::LINE(1, -1, 0), M::LINE(1, 1, -2), p));
    expectPoint(p, {1, 1}, "meeting point");
    EXPECT_TRUE(M::lineintersect(M::LINE(2, 0, -6), M::LINE(0, 3, 3), p));
    expectPoint(p, {3, -1}, "meeting point");
    // Parallel because 1 * 4 - 2 * 2 is 0; the differing c does not matter.
    EXPECT_FALSE(M::lineintersect(M::LINE(1, 2, 3), M::LINE(2, 4, 1), p));
    expectPoint(p, {0, 0}, "parallel lines leave the origin");

    EXPECT_TRUE(M::intersection(Seg({0, 0}, {2, 2}), Seg({0, 2}, {2, 0}), p));
    expectPoint(p, {1, 1}, "crossing");
    // The meeting point of these two rounds off the first segment's line; it is still their crossing.
    EXPECT_TRUE(M::intersection(Seg({0, 0}, {3, 1}), Seg({1, -1}, {1.2f, 2}), p));
    EXPECT_FALSE(M::intersection(Seg({0, 0}, {1, 1}), Seg({3, 0}, {3, 5}), p)) << "the lines meet beyond l1";
    EXPECT_TRUE(M::intersection(Seg({0, 0}, {4, 0}), Seg({2, 5}, {2, 9}), p)) << "l2 is not checked";
    expectPoint(p, {2, 0}, "on l1, off l2");
    EXPECT_FALSE(M::intersection(Seg({0, 0}, {1, 0}), Seg({0, 1}, {1, 1}), p));

    // The line is y = 0, so the sign of y decides the side.
    EXPECT_TRUE(M::SameSide({0, 1}, {5, 3}, M::LINE(0, 1, 0)));
    EXPECT_FALSE(M::SameSide({0, 1}, {5, -3}, M::LINE(0, 1, 0)));
    EXPECT_FALSE(M::SameSide({0, 0}, {5, 3}, M::LINE(0, 1, 0))) << "on the line is no side";
    // The point comes first, then the plane's a, b, c, d. Here the plane is z = 1 and the point is
    // at z = 3; in the next case 3 / sqrt 3 gives 1.732.
    EXPECT_FLOAT_EQ(M::P2planeDist(1, 2, 3, 0, 0, 1, -1), 2.0f);
    EXPECT_FLOAT_EQ(M::P2planeDist(1, 1, 1, 1, 1, 1, 0), 1.7320508f);
    EXPECT_EQ(M::P2planeDist(1, 2, 3, 0, 0, 0, 5), M::Fmax) << "no plane";

    M::LINESEG one = M::LINESEG::ONE();
    EXPECT_EQ(one.e.x, 1.0f);
    EXPECT_EQ(M::LINE::ONE().b, -1.0f);
    CxMath2D math;
    // The sign is opposite to multiply: -1 when the second segment points counter-clockwise of the
    // first, 1 when clockwise, and 0 for the same direction. Positions play no part.
    EXPECT_EQ(math.rotat(Seg({0, 0}, {1, 0}), Seg({0, 0}, {0, 1})), -1);
    EXPECT_EQ(math.rotat(Seg({0, 0}, {0, 1}), Seg({0, 0}, {1, 0})), 1);
    EXPECT_EQ(math.rotat(Seg({0, 0}, {1, 1}), Seg({5, 5}, {7, 7})), 0);
}

TEST(CxMath2D, Reflection) {
    // The image of 0 x + y - 1 = 0 in the mirror x - y = 0 is x = 1; of x + y - 2 = 0 in y = 0 is x - y = 2.
    // Lines are equal up to scale: compare the direction and a point.
    struct Case {
        float a1, b1, c1, a2, b2, c2;
        float ea, eb, ec;
    };
    // The first three numbers are the mirror, the next three the line to reflect, the last three
    // the expected image.
    for (const Case& c : {Case{1, -1, 0, 0, 1, -1, 1, 0, -1}, Case{0, 1, 0, 1, 1, -2, -1, 1, 2},
                          Case{1, 1, 0, 2, 2, 5, 2, 2, 5}}) {  // parallel: unchanged
        float a = 0, b = 0, cc = 0;
        M::reflect(c.a1, c.b1, c.c1, c.a2, c.b2, c.c2, a, b, cc);
        // k is the scale between the two forms of the line. It comes from b when the expected a is
        // 0, which would otherwise be a divisor.
        const float k = std::fabs(c.ea) > 0 ? a / c.ea : b / c.eb;
        EXPECT_NEAR(a, k * c.ea, kTol);
        EXPECT_NEAR(b, k * c.eb, kTol);
        EXPECT_NEAR(cc, k * c.ec, kTol);
    }
}

TEST(CxMath2D, PolygonAreaOrientationConvexityAndSimplicity) {
    struct Case {
        const char* name;
        const Poly* polygon;
        float area;
        bool ccw, convex, simple;
    };
    // The area is signed, positive for counter-clockwise order. The L is 4 * 1 + 1 * 2 = 6. The
    // bow tie's two lobes have area 1 each with opposite signs and cancel to 0, so it does not
    // count as counter-clockwise either.
    const Case cases[] = {
        {"square", &kSquare, 1, true, true, true},
        {"clockwise square", &kClockwiseSquare, -1, false, false, true},
        {"L", &kL, 6, true, false, true},
        {"triangle", &kTriangle, 9, true, true, true},
        {"bow tie", &kBowtie, 0, false, false, false},
        {"arrow", &kArrow, 6, true, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(M::area_of_polygon(*c.polygon), c.area) << c.name;
        EXPECT_EQ(M::isconterclock(*c.polygon), c.ccw) << c.name;
        EXPECT_EQ(M::isconvex(*c.polygon), c.convex) << c.name;
        EXPECT_EQ(M::issimple(*c.polygon), c.simple) << c.name;
    }
    // A second way to find the orientation must agree with the area's sign. The bow tie is left
    // out, having no single orientation.
    EXPECT_TRUE(M::isccwize(kSquare));
    EXPECT_TRUE(M::isccwize(kL));
    EXPECT_FALSE(M::isccwize(kClockwiseSquare));
    std::vector<bool> bc;
    // One flag per vertex, in polygon order, true where the corner bends outward.
    M::checkconvex(kArrow, bc);
    EXPECT_EQ(bc, (std::vector<bool>{true, false, true, true}))
        << "the arrow's notch is its only reflex vertex";
    // The same vector is used again and must grow from four flags to six; index 3 is the inner
    // corner (1, 1).
    M::checkconvex(kL, bc);
    EXPECT_EQ(bc, (std::vector<bool>{true, true, true, false, true, true}));
    // Fewer than three points.
    for (const Poly& few : {Poly{}, Poly{{1, 1}}, Poly{{0, 0}, {3, 1}}}) {
        EXPECT_EQ(M::area_of_polygon(few), 0.0f);
        EXPECT_FALSE(M::isconterclock(few));
        EXPECT_FALSE(M::isccwize(few));
        EXPECT_TRUE(M::issimple(few));
    }
}

TEST(CxMath2D, PointInPolygon) {
    struct Case {
        const Poly* polygon;
        P q;
        int expected;
    };
    // The codes are 0 for inside, 1 for on the boundary and 2 for outside. Rays through a vertex
    // need care because two edges share it: counting it once or twice at the wrong place would
    // flip the answer.
    const Case cases[] = {
        {&kDiamond, {0, 0}, 0},
        {&kDiamond, {-2, -1}, 2},  // the ray runs through the lowest vertex
        {&kDiamond, {-2, 0}, 2},   // the ray runs through two vertices
        {&kDiamond, {1, 0}, 1},    // a vertex
        {&kDiamond, {0.5f, 0.5f}, 1},
        {&kDiamond, {3, 0}, 2},
        {&kL, {0.5f, 2}, 0},
        {&kL, {2, 2}, 2},
        {&kL, {0, 1}, 1},
        {&kL, {3, 0.5f}, 0},  // the ray runs along the edge y = 1? no: below it
        {&kL, {-1, 1}, 2},    // the ray runs along the L's inner edge
    };
    for (const Case& c : cases)
        EXPECT_EQ(M::insidepolygon(*c.polygon, c.q), c.expected) << c.q.x << ", " << c.q.y;
    EXPECT_EQ(M::insidepolygon({}, {0, 0}), 2) << "an empty polygon has no inside";
    EXPECT_EQ(M::insidepolygon({{1, 1}}, {1, 1}), 1) << "a one-point polygon is its boundary";
    EXPECT_EQ(M::insidepolygon({{1, 1}}, {2, 1}), 2);

    // Returns a bool, so the boundary needs a rule of its own: it belongs to the polygon here.
    EXPECT_TRUE(M::InsideConvexPolygon(kSquare, {0.5f, 0.5f}));
    EXPECT_TRUE(M::InsideConvexPolygon(kSquare, {1, 0.5f})) << "an edge counts as inside";
    EXPECT_FALSE(M::InsideConvexPolygon(kSquare, {1.5f, 0.5f}));
    EXPECT_FALSE(M::InsideConvexPolygon({}, {0, 0}));

    // Both ends must be strictly inside and the segment must stay off the boundary on its way.
    EXPECT_TRUE(M::LinesegInsidePolygon(kL, Seg({0.5f, 2.5f}, {0.5f, 0.5f})));
    EXPECT_TRUE(M::LinesegInsidePolygon(kL, Seg({0.5f, 0.5f}, {3.5f, 0.5f})));
    EXPECT_FALSE(M::LinesegInsidePolygon(kL, Seg({0.5f, 2.5f}, {3.5f, 0.5f}))) << "cuts across the notch";
    EXPECT_FALSE(M::LinesegInsidePolygon(kL, Seg({0, 0.5f}, {3.5f, 0.5f}))) << "an end on the boundary";
    // Touching the boundary at the inner corner (1, 1) is not lying inside: the corner is its own midpoint.
    EXPECT_FALSE(M::LinesegInsidePolygon(kL, Seg({0.5f, 1.5f}, {1.5f, 0.5f})));
    EXPECT_FALSE(M::LinesegInsidePolygon(kL, Seg({0.5f, 0.5f}, {1.5f, 1.5f}))) << "leaves through the corner";
}

TEST(CxMath2D, Centroids) {
    struct Case {
        const char* name;
        const Poly* polygon;
        P centroid;
    };
    // Two methods must agree: one sums the areas between each edge and the x axis, the other a fan
    // of triangles. For the L, parts of area 4 at (2, 0.5) and 2 at (0.5, 2) average to (1.5, 1).
    for (const Case& c : {Case{"square", &kSquare, {0.5f, 0.5f}}, Case{"L", &kL, {1.5f, 1}},
                          Case{"triangle", &kTriangle, {2, 1}}, Case{"arrow", &kArrow, {2, 5.0f / 3.0f}}}) {
        expectPoint(M::cg_simple(*c.polygon), c.centroid, std::string("trapezoids ") + c.name);
        expectPoint(M::gravitycenter(*c.polygon), c.centroid, std::string("fan ") + c.name);
    }
    expectPoint(M::cg_simple({}), {0, 0}, "no polygon");
    expectPoint(M::cg_simple({{2, 2}, {4, 4}}), {3, 3}, "no area: the mean of the vertices");
    expectPoint(M::gravitycenter({{2, 2}}), {0, 0}, "no triangle");
    // The second triangle's area (-1/2) cancels the first's: no weight to average with, the first centre
    // stays.
    expectPoint(M::gravitycenter({{0, 0}, {1, 0}, {1, 1}, {1, 0}}), {2.0f / 3, 1.0f / 3}, "cancelled fan");

    M::Part positive, negative;
    M::AddRegion(0, 2, 0, 5, positive, negative);
    EXPECT_EQ(positive.w, 0.0f) << "a vertical edge adds nothing";
    // The edge runs from (0, 2) to (2, 2). Below it, down to the x axis, lies a 2 by 2 square with
    // area 4 and centre (1, 1).
    M::AddRegion(0, 2, 2, 2, positive, negative);
    EXPECT_FLOAT_EQ(positive.w, 4.0f);
    EXPECT_FLOAT_EQ(positive.x, 1.0f);
    EXPECT_FLOAT_EQ(positive.y, 1.0f);
    // This edge lies on the x axis, so there is no area beneath it to add.
    M::AddRegion(2, 0, 0, 0, positive, negative);
    EXPECT_FLOAT_EQ(negative.w, 0.0f);
}

TEST(CxMath2D, APointInsideAndTheKernel) {
    // However the point is built, it must be strictly inside; the checks further down fix the
    // exact point.
    for (const Poly* polygon : {&kSquare, &kL, &kArrow, &kTriangle})
        EXPECT_EQ(M::insidepolygon(*polygon, M::a_point_insidepoly(*polygon)), 0);
    // Lowest vertex (0, 0) (the first of the two at y = 0), neighbours (2, 4) and (2, 1): no vertex lies in
    // that triangle, so the midpoint of the neighbours.
    expectPoint(M::a_point_insidepoly({{2, 4}, {0, 0}, {2, 1}, {4, 0}}), {2, 2.5f}, "between the neighbours");
    // The L's inner corner (1, 1) lies in the triangle (0, 3), (0, 0), (4, 0): halfway from (0, 0) to it.
    expectPoint(M::a_point_insidepoly(kL), {0.5f, 0.5f}, "toward the inner corner");
    // A triangle's neighbours span an edge: its centroid instead.
    expectPoint(M::a_point_insidepoly(kTriangle), {2, 1}, "triangle");
    expectPoint(M::a_point_insidepoly({}), {0, 0}, "no polygon");

    P p;
    EXPECT_TRUE(M::core_exist(kL, p));
    // The part of the L from which all of it is visible is the unit square at the origin. Its
    // corners lie on the L's boundary, so only "outside" is ruled out.
    EXPECT_EQ(M::insidepolygon(kL, p) != 2, true);
    EXPECT_TRUE(M::core_exist(kArrow, p));
    // A star-free shape: two squares joined by a thin bar have no point seeing all of it.
    const Poly dumbbell = {{0, 0},  {2, 0}, {2, 0.9f}, {8, 0.9f}, {8, 0}, {10, 0},
                           {10, 2}, {8, 2}, {8, 1.1f}, {2, 1.1f}, {2, 2}, {0, 2}};
    // The edges at x = 2 need a point with x of at most 2 and those at x = 8 one with x of at
    // least 8, so no point can serve both.
    EXPECT_FALSE(M::core_exist(dumbbell, p));
}

TEST(CxMath2D, ConvexHulls) {
    const Poly cloud = {{2, 2}, {0, 0}, {4, 0}, {1, 3}, {4, 4}, {0, 4}, {3, 1}, {2, 5}};
    const Poly hull = {{0, 0}, {4, 0}, {4, 4}, {2, 5}, {0, 4}};
    // Graham_scan gets its own copy, which leaves cloud unchanged for the wrapping run on the same
    // points.
    Poly points = cloud;
    Poly ch;
    int32_t len = 0;
    M::Graham_scan(points, ch, len);
    ASSERT_EQ(len, 5);
    // The order is checked too: counter-clockwise, starting at the lowest point and, of the two at
    // y = 0, the left one.
    for (int i = 0; i < len; ++i)
        expectPoint(ch[static_cast<size_t>(i)], hull[static_cast<size_t>(i)], "Graham " + std::to_string(i));
    M::ConvexClosure(cloud, ch, len);
    ASSERT_EQ(len, 5);
    // The output has one slot more than the input, so len and not size() tells how many entries
    // belong to the hull.
    EXPECT_EQ(ch.size(), cloud.size() + 1);
    for (int i = 0; i < len; ++i)
        expectPoint(ch[static_cast<size_t>(i)], hull[static_cast<size_t>(i)], "wrap " + std::to_string(i));

    // Collinear points along the first direction stay; the hull starts at the lowest point.
    points = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {1, 1}};
    M::Graham_scan(points, ch, len);
    // (2, 0) is dropped although (1, 0) stays, which makes four entries for a triangular outline.
    ASSERT_EQ(len, 4);
    expectPoint(ch[0], {0, 0}, "start");
    expectPoint(ch[1], {1, 0}, "along the first direction");
    expectPoint(ch[2], {3, 0}, "far end");
    expectPoint(ch[3], {1, 1}, "top");
    // Wrapping takes the farther of collinear candidates.
    M::ConvexClosure({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {1, 1}}, ch, len);
    ASSERT_EQ(len, 3);
    expectPoint(ch[1], {3, 0}, "farther wins");
    // Fewer than three points.
    points = {{5, 5}, {1, 1}};
    M::Graham_scan(points, ch, len);
    EXPECT_EQ(len, 2);
    M::ConvexClosure({{5, 5}}, ch, len);
    EXPECT_EQ(len, 1);
    M::ConvexClosure({}, ch, len);
    EXPECT_EQ(len, 0);
}

TEST(CxMath2D, TangentsFromAPoint) {
    const Poly square = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    struct Case {
        P p, rp, lp;
    };
    // The tangent vertices, as a pair, come from the script; which is rp and which lp was worked by hand for
    // (5, 1) (rp is where the polygon turns back toward p going round it, lp where it turns away).
    for (const Case& c :
         {Case{{5, 1}, {2, 2}, {2, 0}}, Case{{-3, -3}, {2, 0}, {0, 2}}, Case{{1, 6}, {0, 2}, {2, 2}}}) {
        P rp, lp;
        M::pointtangentpoly(square, c.p, rp, lp);
        // Exact comparison is enough because the results are vertices of the square, not computed
        // points.
        const bool same = rp == c.rp && lp == c.lp;
        const bool swapped = rp == c.lp && lp == c.rp;
        EXPECT_TRUE(same || swapped) << c.p.x << ", " << c.p.y << ": " << rp.x << "," << rp.y << " " << lp.x
                                     << "," << lp.y;
        if (c.p == P(5, 1)) {
            EXPECT_TRUE(same);
        }
    }
}

TEST(CxMath2D, CirclesThroughPointsAndAgainstLines) {
    P q;
    float r = 0;
    // For a right-angled triangle the centre is the midpoint of the longest side, here (1, 1), at
    // sqrt 2 from each corner.
    EXPECT_TRUE(M::cocircle({0, 0}, {2, 0}, {0, 2}, q, r));
    expectPoint(q, {1, 1}, "centre");
    EXPECT_NEAR(r, 1.4142136f, kTol);
    EXPECT_TRUE(M::cocircle({1, 1}, {5, 1}, {3, 3}, q, r));
    expectPoint(q, {3, 1}, "centre");
    EXPECT_NEAR(r, 2.0f, kTol);
    EXPECT_FALSE(M::cocircle({0, 0}, {1, 1}, {2, 2}, q, r)) << "collinear";

    EXPECT_TRUE(M::point_in_circle({0, 0}, 5, {3, 4})) << "on the circle, within the tolerance";
    EXPECT_TRUE(M::point_in_circle({0, 0}, 5, {1, 1}));
    // This point is about 5.008 from the centre, which is more than the tolerance forgives.
    EXPECT_FALSE(M::point_in_circle({0, 0}, 5, {3, 4.01f}));

    struct Meet {
        P p;
        float r, a, b, c;
        int count;
        P rp1, rp2;
    };
    // In the first case y = 3 cuts a circle of radius 5 at x = 4 and x = -4. In the fifth, the
    // line passes through the centre (2, 0), so the points lie 2 to either side along (4, -3) / 5.
    const Meet meets[] = {
        {{0, 0}, 5, 0, 1, -3, 2, {4, 3}, {-4, 3}},
        {{0, 0}, 5, 1, 0, -5, 1, {5, 0}, {0, 0}},  // rp2 unset: the caller's (0, 0) moved by p
        {{1, 1}, 1, 1, -1, 0, 2, {1.7071068f, 1.7071068f}, {0.2928932f, 0.2928932f}},
        {{0, 0}, 1, 1, 1, -10, 0, {0, 0}, {0, 0}},
        {{2, 0}, 2, 3, 4, -6, 2, {0.4f, 1.2f}, {3.6f, -1.2f}},
        {{7, 7}, 2, 0, 0, 1, 0, {7, 7}, {7, 7}},  // no line
    };
    for (const Meet& m : meets) {
        // Both begin at (0, 0), and the expected values rely on it: a point that is not found
        // comes back as this start plus the centre, hence (7, 7) in the last case.
        P rp1, rp2;
        EXPECT_EQ(M::clpoint(m.p, m.r, m.a, m.b, m.c, rp1, rp2), m.count) << m.a << " " << m.b << " " << m.c;
        expectPoint(rp1, m.rp1, "first meeting point");
        expectPoint(rp2, m.rp2, "second meeting point");
    }
    P p1, p2;
    EXPECT_EQ(M::line_circle(M::LINE(0, 1, -3), {0, 0}, 5, p1, p2), 2);
    expectPoint(p1, {4, 3}, "line_circle");
}

TEST(CxMath2D, RectanglesAndCircles) {
    // The missing corner is opposite the right angle: the sum of the other two corners minus the
    // one at the angle, here (0, 0) + (2, 1) - (2, 0).
    expectPoint(M::rect4th({0, 0}, {2, 0}, {2, 1}), {0, 1}, "right angle at b");
    expectPoint(M::rect4th({0, 0}, {2, 1}, {2, 0}), {0, 1}, "right angle at c");
    expectPoint(M::rect4th({2, 0}, {0, 1}, {0, 0}), {2, 1}, "right angle at a");
    // None of the three dot products is 0, and the origin is returned.
    expectPoint(M::rect4th({0, 0}, {3, 1}, {1, 5}), {0, 0}, "no right angle");

    struct Relation {
        P p1;
        float r1;
        P p2;
        float r2;
        int relation;
    };
    // The codes are 1 apart, 2 touching from outside, 3 crossing, 4 touching from inside and 5 one
    // within the other. Two equal circles give 4, because their distance 0 equals the difference
    // of the radii.
    for (const Relation& c : {Relation{{0, 0}, 1, {2, 0}, 1, 2}, Relation{{0, 0}, 3, {1, 0}, 1, 5},
                              Relation{{0, 0}, 1, {5, 0}, 1, 1}, Relation{{0, 0}, 2, {1, 0}, 1, 4},
                              Relation{{0, 0}, 1, {1, 0}, 1, 3}, Relation{{0, 0}, 1, {0, 0}, 1, 4}})
        EXPECT_EQ(M::CircleRelation(c.p1, c.r1, c.p2, c.r2), c.relation)
            << c.p2.x << " " << c.r1 << " " << c.r2;

    // Corners from the top left or the bottom left, each way round.
    const P tl(0, 2), tr(4, 2), br(4, 0), bl(0, 0);
    // The centre is 1 from the top and bottom sides, so 0.9 fits and 1.0 touches.
    EXPECT_TRUE(M::CircleRecRelation({2, 1}, 0.9f, tl, tr, br, bl));
    EXPECT_FALSE(M::CircleRecRelation({2, 1}, 1.0f, tl, tr, br, bl)) << "touching a side is not inside";
    EXPECT_TRUE(M::CircleRecRelation({2, 1}, 0.9f, bl, br, tr, tl));
    // Only 0.5 from the right side, less than the radius.
    EXPECT_FALSE(M::CircleRecRelation({3.5f, 1}, 0.9f, bl, br, tr, tl));
    EXPECT_FALSE(M::CircleRecRelation({5, 1}, 0.1f, tl, tr, br, bl));

    struct Fit {
        float A, B, C, D;
        bool fits;
    };
    // Asks whether a C by D rectangle fits into an A by B one, tilted if need be. At 45 degrees,
    // 13 by 1 spans 14 / sqrt 2, about 9.9, and fits a square of 10; 13.5 by 1 spans about 10.25
    // and does not. A rectangle of exactly the same size counts as not fitting.
    for (const Fit& f : {Fit{10, 10, 13, 1, true}, Fit{10, 10, 13.5f, 1, false}, Fit{10, 10, 12, 2, true},
                         Fit{20, 10, 21, 2, false}, Fit{10, 6, 8, 5, true}, Fit{10, 6, 6, 10, false},
                         Fit{5, 4, 6, 2, false}})
        EXPECT_EQ(M::r2inr1(f.A, f.B, f.C, f.D), f.fits) << f.A << "x" << f.B << " <- " << f.C << "x" << f.D;
}

TEST(CxMath2D, TwoCircles) {
    struct Case {
        P p1;
        float r1;
        P p2;
        float r2;
        P m1, m2;  // meeting points as the library orders them
        float area;
    };
    // The first area is 2 * pi / 3 - sqrt 3 / 2, about 1.2284. In the second case the chord is at
    // x = 1.375, beyond the small circle's centre at x = 1, so more than half of that circle is
    // covered.
    const Case cases[] = {
        {{0, 0}, 1, {1, 0}, 1, {0.5f, 0.8660254f}, {0.5f, -0.8660254f}, 1.2283697f},
        {{0, 0}, 2, {1, 0}, 1.5f, {1.375f, 1.4523688f}, {1.375f, -1.4523688f}, 5.9014758f},
        // The chord passes between the centres although the small centre lies inside the big circle.
        {{0, 0}, 1, {0.8f, 0}, 0.9f, {0.51875f, 0.8549260f}, {0.51875f, -0.8549260f}, 1.3563752f},
        {{0, 0}, 3, {2, 1}, 2, {1.1055728f, 2.7888544f}, {2.8944272f, -0.7888544f}, 8.3785983f},
        {{0, 0}, 1, {0, 1}, 1, {0.8660254f, 0.5f}, {-0.8660254f, 0.5f}, 1.2283697f},
    };
    for (const Case& c : cases) {
        P m1, m2;
        M::c2point(c.p1, c.r1, c.p2, c.r2, m1, m2);
        // The tolerance is wider here, since squares, roots and angles each add rounding error.
        expectPoint(m1, c.m1, "first meeting point", 1e-4f);
        expectPoint(m2, c.m2, "second meeting point", 1e-4f);
        EXPECT_NEAR(M::c2area(c.p1, c.r1, c.p2, c.r2), c.area, 1e-4f) << c.p2.x << " " << c.r1 << " " << c.r2;
    }
    P m1(1, 1), m2(2, 2);
    M::c2point({3, 3}, 1, {3, 3}, 1, m1, m2);
    expectPoint(m1, {4, 4}, "one centre: the caller's values moved by p1");
    EXPECT_EQ(M::c2area({0, 0}, 1, {0.5f, 0}, 0), 0.0f) << "a circle of no size covers nothing";
    // The chord's place works out at 2.5 along the line of centres, and 1 - 2.5 * 2.5 is negative:
    // its square root would be NaN.
    M::c2point({0, 0}, 1, {5, 0}, 1, m1, m2);
    EXPECT_FALSE(std::isnan(m1.y)) << "circles apart give their nearest approach, not NaN";

    P rp1, rp2;
    // Tangents from (2, 0) touch the unit circle at x = 1 * 1 / 2 = 0.5, one above the axis and
    // one below.
    M::cutpoint({0, 0}, 1, {2, 0}, rp1, rp2);
    expectPoint(rp1, {0.5f, 0.8660254f}, "tangent point");
    expectPoint(rp2, {0.5f, -0.8660254f}, "tangent point");
}

TEST(CxMath2D, InscribedCircles) {
    struct Case {
        P p1, p2, p3, centre;
        float r;
    };
    // The radius is the area divided by half the perimeter: 6 / 6 = 1 for the 3-4-5 triangle and
    // 24 / 12 = 2 for the one with sides 6, 8 and 10.
    for (const Case& c : {Case{{0, 0}, {4, 0}, {0, 3}, {1, 1}, 1},
                          Case{{0, 0}, {2, 0}, {1, 1.7320508f}, {1, 0.5773503f}, 0.5773503f},
                          Case{{1, 1}, {7, 1}, {1, 9}, {3, 3}, 2}}) {
        P rp;
        float r = 0;
        M::incircle(c.p1, c.p2, c.p3, rp, r);
        expectPoint(rp, c.centre, "centre", 1e-4f);
        EXPECT_NEAR(r, c.r, 1e-4f);
    }
    P rp;
    // Not 0 at the start, so the last check shows that the call set it.
    float r = 5;
    M::incircle({0, 0}, {1, 1}, {2, 2}, rp, r);
    expectPoint(rp, {0, 0}, "collinear: the first corner");
    EXPECT_EQ(r, 0.0f);
}

}  // namespace
}  // namespace fern::host::test
