#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Vector2.h"

namespace fern::host {

// Plane geometry on points, segments, lines, circles and polygons, in single-precision floats. Stateless:
// every operation is a pure function of its arguments, except where it writes an output argument or reorders
// an input array. Angles are radians. Polygons are point arrays whose last point joins the first, unless an
// operation says otherwise; several operations expect counter-clockwise order.
//
// Degenerate input never divides by zero: a zero-length segment counts as its start point, a zero-length arm
// makes no angle (0), and each operation below names its answer where a denominator vanishes.
class CxMath2D {
public:
    using Point = Vector2;

    // A segment from s to e; by default from (0, 0) to (1, 1).
    struct LINESEG {
        Point s{0.0f, 0.0f};
        Point e{1.0f, 1.0f};
        LINESEG() = default;
        LINESEG(Point start, Point end) : s(start), e(end) {}
        static LINESEG ONE() { return LINESEG(); }
    };

    // The straight line a x + b y + c = 0.
    struct LINE {
        float a = 1.0f;
        float b = -1.0f;
        float c = 0.0f;
        LINE() = default;
        LINE(float a_, float b_, float c_) : a(a_), b(b_), c(c_) {}
        static LINE ONE() { return LINE(1.0f, -1.0f, 0.0f); }
    };

    // A running centroid of weighted parts (cg_simple).
    struct Part {
        float x = 0.0f;
        float y = 0.0f;
        float w = 0.0f;
    };

    static constexpr float EP = 0.000001f;
    static constexpr float Fmax = 3.4028235e38f;

    static float dist(Point p1, Point p2);
    // (sp - op) x (ep - op): positive when ep is counter-clockwise from sp around op.
    static float multiply(Point sp, Point ep, Point op);
    static float dotmultiply(Point p1, Point p2, Point p0);
    // p on segment l, by an exact test.
    static bool online(const LINESEG& l, Point p);
    static Point rotate(Point o, float alpha, Point p);
    // Signed angle from s - o to e - o in (-pi, pi]; opposite directions give -3.1415925.
    static float angle(Point o, Point s, Point e);
    static float relation(Point p, const LINESEG& l);
    static Point perpendicular(Point p, const LINESEG& l);
    static float ptolinesegdist(Point p, const LINESEG& l, Point& np);
    static float ptoldist(Point p, const LINESEG& l);
    // Nearest point on the open polyline points[0] .. points[n-1]; Fmax and (0, 0) below two points.
    static float ptopointset(const std::vector<Point>& points, Point p, Point& q);
    static bool CircleInsidePolygon(Point center, float radius, const std::vector<Point>& polygon);
    static float cosine(const LINESEG& l1, const LINESEG& l2);
    static float lsangle(const LINESEG& l1, const LINESEG& l2);
    static bool intersect(const LINESEG& u, const LINESEG& v);
    static bool intersect_A(const LINESEG& u, const LINESEG& v);
    static bool intersect_l(const LINESEG& u, const LINESEG& v);
    static LINE makeline(Point p1, Point p2);
    static float slope(const LINE& l);
    static float alpha(const LINE& l);
    static Point symmetry(const LINE& l, Point p);
    static bool lineintersect(const LINE& l1, const LINE& l2, Point& p);
    static bool intersection(const LINESEG& l1, const LINESEG& l2, Point& p);
    static bool issimple(const std::vector<Point>& polygon);
    // bc gets one mark per vertex.
    static void checkconvex(const std::vector<Point>& polygon, std::vector<bool>& bc);
    static bool isconvex(const std::vector<Point>& polygon);
    static float area_of_polygon(const std::vector<Point>& polygon);
    static bool isconterclock(const std::vector<Point>& polygon);
    static bool isccwize(const std::vector<Point>& polygon);
    // 0 inside, 1 on the boundary, 2 outside.
    static int32_t insidepolygon(const std::vector<Point>& polygon, Point q);
    static bool InsideConvexPolygon(const std::vector<Point>& polygon, Point q);
    // Convex hulls into ch (resized to fit); Graham_scan reorders points.
    static void Graham_scan(std::vector<Point>& points, std::vector<Point>& ch, int32_t& len);
    static void ConvexClosure(const std::vector<Point>& points, std::vector<Point>& ch, int32_t& len);
    static bool LinesegInsidePolygon(const std::vector<Point>& polygon, const LINESEG& l);
    static void AddPosPart(float x, float y, float w, Part& positive);
    static void AddNegPart(float x, float y, float w, Part& negative);
    static void AddRegion(float x1, float y1, float x2, float y2, Part& positive, Part& negative);
    static Point cg_simple(const std::vector<Point>& polygon);
    static Point gravitycenter(const std::vector<Point>& polygon);
    static Point a_point_insidepoly(const std::vector<Point>& polygon);
    static void pointtangentpoly(const std::vector<Point>& polygon, Point p, Point& rp, Point& lp);
    static bool core_exist(const std::vector<Point>& polygon, Point& p);
    static bool point_in_circle(Point o, float r, Point p);
    static bool cocircle(Point p1, Point p2, Point p3, Point& q, float& r);
    static int32_t line_circle(const LINE& l, Point o, float r, Point& p1, Point& p2);
    static int32_t clpoint(Point p, float r, float a, float b, float c, Point& rp1, Point& rp2);
    static Point rect4th(Point a, Point b, Point c);
    static int32_t CircleRelation(Point p1, float r1, Point p2, float r2);
    static bool CircleRecRelation(Point pc, float r, Point pr1, Point pr2, Point pr3, Point pr4);
    static float P2planeDist(float x, float y, float z, float a, float b, float c, float d);
    static bool SameSide(Point p1, Point p2, const LINE& line);
    static void reflect(float a1, float b1, float c1, float a2, float b2, float c2, float& a, float& b,
                        float& c);
    static bool r2inr1(float A, float B, float C, float D);
    static void c2point(Point p1, float r1, Point p2, float r2, Point& rp1, Point& rp2);
    static float c2area(Point p1, float r1, Point p2, float r2);
    static void incircle(Point p1, Point p2, Point p3, Point& rp, float& r);
    static void cutpoint(Point p, float r, Point sp, Point& rp1, Point& rp2);

    // The turn between two segments' directions: 0 parallel, -1 when (l1.s - l1.e) x (l2.s - l2.e) > 0,
    // else 1.
    int32_t rotat(const LINESEG& l1, const LINESEG& l2) const;
};

}  // namespace fern::host
