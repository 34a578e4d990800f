/*
 * Plane geometry in single precision on points, segments, lines written as ax + by + c = 0,
 * circles and polygons. A polygon is a list of vertices whose last one joins the first without
 * being repeated. Most decisions come down to the sign of the cross product in multiply: online
 * and intersect are built on it, insidepolygon on those two, and the hull, convexity and tangent
 * code uses it directly. Further results come back through reference parameters, and nothing is
 * remembered between calls. Some tests compare with exact zero and others with a tolerance, so
 * swapping one for the other changes which borderline cases pass.
 */
#include "host/geometry/CxMath2D.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace fern::host {

namespace {

using Point = CxMath2D::Point;

constexpr float kPi = 3.1415927f;
// The float just below pi: what opposite directions give, negated.
constexpr float kBelowPi = 3.1415925f;

Point minus(Point a, Point b) {
    return {a.x - b.x, a.y - b.y};
}

float squaredLength(Point v) {
    return v.x * v.x + v.y * v.y;
}

// Equal heights are settled by the smaller x, which makes the result a true corner of the polygon
// or hull. An empty list gives 0, so callers rule that out first.
size_t lowestIndex(const std::vector<Point>& points) {
    size_t lowest = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        const Point p = points[i];
        const Point best = points[lowest];
        if (p.y < best.y || (p.y == best.y && p.x < best.x)) lowest = i;
    }
    return lowest;
}

// The order of the touch points of LinesegInsidePolygon: by x, and by y where x differs by less than 1e-5.
bool touchBefore(Point a, Point b) {
    if (std::fabs(a.x - b.x) < 1e-5f) return a.y < b.y;
    return a.x < b.x;
}

float clampUnit(float v) {
    return std::clamp(v, -1.0f, 1.0f);
}

}  // namespace

// Squares inside squaredLength overflow to infinity for very distant points, well before the
// distance itself would leave the range of float.
float CxMath2D::dist(Point p1, Point p2) {
    return std::sqrt(squaredLength(minus(p1, p2)));
}

// Cross product of sp - op and ep - op: positive when ep lies counter-clockwise of sp as seen from
// op, zero when the three are collinear. For sp (1, 0), ep (0, 1) and op (0, 0) it is 1. Its size
// is twice the area of the triangle.
float CxMath2D::multiply(Point sp, Point ep, Point op) {
    return (sp.x - op.x) * (ep.y - op.y) - (ep.x - op.x) * (sp.y - op.y);
}

// Dot product of the arms from p0: zero for a right angle there, negative for an obtuse one.
float CxMath2D::dotmultiply(Point p1, Point p2, Point p0) {
    return (p1.x - p0.x) * (p2.x - p0.x) + (p1.y - p0.y) * (p2.y - p0.y);
}

// The cross product must be exactly zero, and the two products of differences place p between the
// ends, ends included. A computed point that is rounded slightly off the line fails.
bool CxMath2D::online(const LINESEG& l, Point p) {
    return multiply(l.e, p, l.s) == 0.0f && (p.x - l.s.x) * (p.x - l.e.x) <= 0.0f &&
           (p.y - l.s.y) * (p.y - l.e.y) <= 0.0f;
}

Point CxMath2D::rotate(Point o, float alpha, Point p) {
    const Point d = minus(p, o);
    const float c = std::cos(alpha);
    const float s = std::sin(alpha);
    // A positive alpha, in radians, turns counter-clockwise: (1, 0) about the origin by a quarter
    // turn goes to (0, 1).
    return {o.x + d.x * c - d.y * s, o.y + d.y * c + d.x * s};
}

// The signed angle from arm o-s to arm o-e, positive counter-clockwise. From (1, 0) to (0, 1)
// about the origin it is about 1.5708, and with the arms exchanged it is the negative of that.
float CxMath2D::angle(Point o, Point s, Point e) {
    const Point u = minus(s, o);
    const Point v = minus(e, o);
    const float lengths = squaredLength(u) * squaredLength(v);
    if (lengths == 0.0f) return 0.0f;  // an arm of no length makes no angle
    const float cosfi = (u.x * v.x + u.y * v.y) / std::sqrt(lengths);
    // Rounding can carry the cosine just past 1 or -1, where acos would return NaN, so both ends
    // are settled before the call.
    if (cosfi >= 1.0f) return 0.0f;
    if (cosfi <= -1.0f) return -kBelowPi;
    const float fi = std::acos(cosfi);
    return u.x * v.y - v.x * u.y > 0.0f ? fi : -fi;
}

// Position of the foot of p along l, as a fraction of its length: 0 at the start, 1 at the end,
// outside that range beyond them. For l from (0, 0) to (4, 0) and p (1, 3) it is 4 / 16 = 0.25.
float CxMath2D::relation(Point p, const LINESEG& l) {
    const float length = squaredLength(minus(l.e, l.s));
    if (length == 0.0f) return 0.0f;  // a segment of no length is its start point
    return dotmultiply(p, l.e, l.s) / length;
}

Point CxMath2D::perpendicular(Point p, const LINESEG& l) {
    const float r = relation(p, l);
    return {l.s.x + r * (l.e.x - l.s.x), l.s.y + r * (l.e.y - l.s.y)};
}

float CxMath2D::ptolinesegdist(Point p, const LINESEG& l, Point& np) {
    const float r = relation(p, l);
    // A foot outside the segment is replaced by the nearer end, so np is on l itself, unlike the
    // result of perpendicular.
    if (r < 0.0f)
        np = l.s;
    else if (r > 1.0f)
        np = l.e;
    else
        np = perpendicular(p, l);
    return dist(p, np);
}

float CxMath2D::ptoldist(Point p, const LINESEG& l) {
    const float length = dist(l.s, l.e);
    if (length == 0.0f) return dist(p, l.s);
    // The parallelogram's area divided by its base gives the height over the endless line through
    // l; ptolinesegdist measures to the segment alone.
    return std::fabs(multiply(p, l.e, l.s)) / length;
}

// The points form an open chain: three points give two segments, and none joins the last to the
// first. Fewer than two points give Fmax with q at the origin.
float CxMath2D::ptopointset(const std::vector<Point>& points, Point p, Point& q) {
    q = Point(0.0f, 0.0f);
    if (points.size() < 2) return Fmax;
    float best = Fmax;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        Point nearest;
        const float d = ptolinesegdist(p, LINESEG(points[i], points[i + 1]), nearest);
        if (d < best) {
            best = d;
            q = nearest;
        }
    }
    return best;
}

bool CxMath2D::CircleInsidePolygon(Point center, float radius, const std::vector<Point>& polygon) {
    Point q;
    return ptopointset(polygon, center, q) < radius;
}

float CxMath2D::cosine(const LINESEG& l1, const LINESEG& l2) {
    const Point u = minus(l1.e, l1.s);
    const Point v = minus(l2.e, l2.s);
    // Taking the roots before multiplying keeps the product within the range of float for longer
    // segments than multiplying the squared lengths would.
    const float lengths = std::sqrt(squaredLength(u)) * std::sqrt(squaredLength(v));
    if (lengths == 0.0f) return 0.0f;
    return (u.x * v.x + u.y * v.y) / lengths;
}

float CxMath2D::lsangle(const LINESEG& l1, const LINESEG& l2) {
    // Moving both segments to the origin leaves just their directions, so the result is the signed
    // turn from l1 to l2 wherever they lie.
    return angle(Point(0.0f, 0.0f), minus(l1.e, l1.s), minus(l2.e, l2.s));
}

// The first four tests compare bounding boxes; the last two require the ends of each segment to
// lie on opposite sides of the other, or on its line. The boxes are needed for collinear segments,
// whose cross products are all zero even when they lie far apart. Touching counts as meeting.
bool CxMath2D::intersect(const LINESEG& u, const LINESEG& v) {
    return std::max(u.s.x, u.e.x) >= std::min(v.s.x, v.e.x) &&
           std::max(v.s.x, v.e.x) >= std::min(u.s.x, u.e.x) &&
           std::max(u.s.y, u.e.y) >= std::min(v.s.y, v.e.y) &&
           std::max(v.s.y, v.e.y) >= std::min(u.s.y, u.e.y) &&
           multiply(v.s, u.e, u.s) * multiply(u.e, v.e, u.s) >= 0.0f &&
           multiply(u.s, v.e, v.s) * multiply(v.e, u.e, v.s) >= 0.0f;
}

// A proper crossing: contact at an end of either segment is ruled out. insidepolygon depends on
// this to count vertices on its ray separately.
bool CxMath2D::intersect_A(const LINESEG& u, const LINESEG& v) {
    return intersect(u, v) && !online(u, v.s) && !online(u, v.e) && !online(v, u.e) && !online(v, u.s);
}

// Only the ends of u are tested against v, without bounding boxes, so v counts as an endless line
// while u stays a segment.
bool CxMath2D::intersect_l(const LINESEG& u, const LINESEG& v) {
    return multiply(u.s, v.e, v.s) * multiply(v.e, u.e, v.s) >= 0.0f;
}

CxMath2D::LINE CxMath2D::makeline(Point p1, Point p2) {
    LINE l(p2.y - p1.y, p1.x - p2.x, p1.y * p2.x - p1.x * p2.y);
    // The sign is normalised so that a is not negative; the points (0, 0) and (2, 1) give 1, -2, 0
    // in either order. Two equal points give all zeros, which lineintersect treats as parallel to
    // everything.
    if (l.a < 0.0f) {
        l.a = -l.a;
        l.b = -l.b;
        l.c = -l.c;
    }
    return l;
}

float CxMath2D::slope(const LINE& l) {
    // Horizontal is tested first, so a line with a and b both zero gives 0. A vertical line gives
    // Fmax in place of an infinite slope.
    if (std::fabs(l.a) < 1e-20f) return 0.0f;
    if (std::fabs(l.b) < 1e-20f) return Fmax;
    return -(l.a / l.b);
}

float CxMath2D::alpha(const LINE& l) {
    const float k = slope(l);
    // The result lies above 0 and up to pi. Falling lines are moved up by pi, and a horizontal
    // line gives pi rather than 0.
    return k > 0.0f ? std::atan(k) : std::atan(k) + kPi;
}

Point CxMath2D::symmetry(const LINE& l, Point p) {
    const float n = l.a * l.a + l.b * l.b;
    if (n == 0.0f) return p;  // no line to mirror in
    // Dividing by n lets the coefficients have any scale. Mirroring (5, 3) in x - 2 = 0 gives x =
    // (-5 + 4) / 1 = -1 and y = 3.
    return {(p.x * (l.b * l.b - l.a * l.a) - 2.0f * l.a * l.b * p.y - 2.0f * l.a * l.c) / n,
            (p.y * (l.a * l.a - l.b * l.b) - 2.0f * l.a * l.b * p.x - 2.0f * l.b * l.c) / n};
}

// Solves the two equations by Cramer's rule. d is zero for parallel lines, and then p is left at
// the origin, so the return value has to be checked before p is used.
bool CxMath2D::lineintersect(const LINE& l1, const LINE& l2, Point& p) {
    p = Point(0.0f, 0.0f);
    const float d = l1.a * l2.b - l2.a * l1.b;
    if (std::fabs(d) < EP) return false;
    p = Point((l2.c * l1.b - l1.c * l2.b) / d, (l2.a * l1.c - l1.a * l2.c) / d);
    return true;
}

// l1 is taken as a segment, while l2 contributes just the endless line through its ends.
bool CxMath2D::intersection(const LINESEG& l1, const LINESEG& l2, Point& p) {
    if (!lineintersect(makeline(l1.s, l1.e), makeline(l2.s, l2.e), p)) return false;
    // p lies on l1's line by construction; whether it lies on the segment is a question of its extent. The
    // exact online() test would turn down crossings whose point rounds off the line.
    return std::min(l1.s.x, l1.e.x) - EP <= p.x && p.x <= std::max(l1.s.x, l1.e.x) + EP &&
           std::min(l1.s.y, l1.e.y) - EP <= p.y && p.y <= std::max(l1.s.y, l1.e.y) + EP;
}

bool CxMath2D::issimple(const std::vector<Point>& polygon) {
    const size_t n = polygon.size();
    if (n <= 3) return true;
    for (size_t i = 0; i < n; ++i) {
        const LINESEG edge(polygon[i], polygon[(i + 1) % n]);
        // k runs from 2 to n - 2 so that an edge is never compared with itself or its two
        // neighbours, which share a vertex with it and would always intersect. For n = 4 that
        // leaves the opposite edge alone.
        for (size_t k = 2; k + 2 <= n; ++k) {
            const size_t j = (i + k) % n;
            if (intersect(edge, LINESEG(polygon[j], polygon[(j + 1) % n]))) return false;
        }
    }
    return true;
}

// Marks each vertex where the outline turns left or goes straight on, so convex corners are
// recognised for counter-clockwise order. The lowest vertex is marked without a test because it is
// always a hull corner; the walk starts there and wraps its indices by modulo.
void CxMath2D::checkconvex(const std::vector<Point>& polygon, std::vector<bool>& bc) {
    const size_t n = polygon.size();
    bc.assign(n, false);
    if (n == 0) return;
    size_t j = lowestIndex(polygon);
    bc[j] = true;
    for (size_t step = 1; step < n; ++step) {
        bc[(j + 1) % n] = multiply(polygon[(j + 1) % n], polygon[(j + 2) % n], polygon[j % n]) >= 0.0f;
        ++j;
    }
}

// Expects counter-clockwise order, as checkconvex does: a clockwise square gives false. An empty
// polygon gives true, since there is no vertex to object.
bool CxMath2D::isconvex(const std::vector<Point>& polygon) {
    std::vector<bool> bc;
    checkconvex(polygon, bc);
    return std::all_of(bc.begin(), bc.end(), [](bool convex) { return convex; });
}

// The shoelace sum, signed: positive for counter-clockwise order and negative for clockwise. The
// unit square (0, 0), (1, 0), (1, 1), (0, 1) sums to 2 and returns 1.
float CxMath2D::area_of_polygon(const std::vector<Point>& polygon) {
    const size_t n = polygon.size();
    if (n < 3) return 0.0f;
    float s = polygon[0].y * (polygon[n - 1].x - polygon[1].x);
    for (size_t i = 1; i < n; ++i)
        s += polygon[i].y * (polygon[i - 1].x - polygon[(i + 1) % n].x);
    return s / 2.0f;
}

bool CxMath2D::isconterclock(const std::vector<Point>& polygon) {
    return area_of_polygon(polygon) > 0.0f;
}

// The lowest vertex is a hull corner, so the turn at it alone reveals the direction of the whole
// outline. If its neighbours are collinear with it the cross product is zero and the answer is
// false.
bool CxMath2D::isccwize(const std::vector<Point>& polygon) {
    const size_t n = polygon.size();
    if (n == 0) return false;
    const size_t v = lowestIndex(polygon);
    const Point a = polygon[(v + n - 1) % n];
    const Point b = polygon[(v + 1) % n];
    return multiply(polygon[v], b, a) > 0.0f;
}

// Returns 0 for inside, 1 for on an edge and 2 for outside, by counting how often a ray to the
// right crosses the outline. In the square from (0, 0) to (2, 2), the ray from (1, 1) crosses just
// the right-hand edge, so c is 1 and the result 0.
int32_t CxMath2D::insidepolygon(const std::vector<Point>& polygon, Point q) {
    const size_t n = polygon.size();
    if (n == 0) return 2;
    // The horizontal ray from q to the right ends past the polygon: any end past its rightmost point meets
    // the same edges, and a finite end keeps the cross products far from overflow.
    float right = q.x;
    for (const Point& p : polygon)
        right = std::max(right, p.x);
    const LINESEG ray(q, Point(right + 1.0f, q.y));
    int32_t c = 0;
    for (size_t i = 0; i < n; ++i) {
        const Point p0 = polygon[i];
        const Point p1 = polygon[(i + 1) % n];
        const Point p2 = polygon[(i + 2) % n];
        const Point p3 = polygon[(i + 3) % n];
        const LINESEG edge(p0, p1);
        if (online(edge, q)) return 1;
        // Vertices on the ray need care, or a crossing would be counted twice or not at all. When
        // only p1 is on the ray, it counts if p0 and p2 are on opposite sides; when the whole edge
        // p1-p2 is on it, p0 and p3 decide. A corner that merely touches the ray is not counted.
        if (intersect_A(ray, edge) ||
            (online(ray, p1) && !online(ray, p2) && multiply(p0, p1, q) * multiply(p1, p2, q) > 0.0f) ||
            (online(ray, p1) && online(ray, p2) && multiply(p0, p2, q) * multiply(p2, p3, q) > 0.0f))
            ++c;
    }
    return c % 2 == 1 ? 0 : 2;
}

// The mean of the vertices lies inside a convex polygon, and q must never be on the other side of
// an edge from it. This works for either vertex order, and points on the border count as inside
// because their product is zero.
bool CxMath2D::InsideConvexPolygon(const std::vector<Point>& polygon, Point q) {
    const size_t n = polygon.size();
    if (n == 0) return false;
    Point m(0.0f, 0.0f);
    for (const Point& p : polygon) {
        m.x += p.x;
        m.y += p.y;
    }
    m.x /= static_cast<float>(n);
    m.y /= static_cast<float>(n);
    for (size_t j = 0; j < n; ++j) {
        const Point a = polygon[j];
        const Point b = polygon[(j + 1) % n];
        if (multiply(m, b, a) * multiply(q, b, a) < 0.0f) return false;
    }
    return true;
}

void CxMath2D::Graham_scan(std::vector<Point>& points, std::vector<Point>& ch, int32_t& len) {
    const size_t n = points.size();
    ch.assign(n, Point(0.0f, 0.0f));
    if (n < 3) {
        // Two points or fewer are their own hull.
        std::copy(points.begin(), points.end(), ch.begin());
        len = static_cast<int32_t>(n);
        return;
    }
    // The lowest point becomes the pivot of the sort. The caller's points are reordered in place,
    // and they stay so.
    std::swap(points[0], points[lowestIndex(points)]);
    for (size_t i = 1; i + 1 < n; ++i) {
        size_t k = i;
        for (size_t j = i + 1; j < n; ++j) {
            // A selection sort by angle around the pivot. A positive turn means that point j comes
            // at a smaller angle than point k; at equal angles the nearer one goes first, so that
            // the scan can drop it when the farther one arrives.
            const float turn = multiply(points[j], points[k], points[0]);
            if (turn > 0.0f || (turn == 0.0f && dist(points[0], points[j]) < dist(points[0], points[k])))
                k = j;
        }
        std::swap(points[i], points[k]);
    }
    ch[0] = points[0];
    ch[1] = points[1];
    ch[2] = points[2];
    size_t top = 2;
    for (size_t i = 3; i < n; ++i) {
        // Removes the top while the step to the new point is no left turn. With (0, 0), (2, 0),
        // (1, 1) on the stack, the point (2, 2) gives a product of 2, so (1, 1) goes. The limit on
        // top keeps the pivot and its successor.
        while (top > 1 && multiply(points[i], ch[top], ch[top - 1]) >= 0.0f)
            --top;
        ch[++top] = points[i];
    }
    // ch keeps its full size of n; only the first len entries belong to the hull, in
    // counter-clockwise order.
    len = static_cast<int32_t>(top + 1);
}

void CxMath2D::ConvexClosure(const std::vector<Point>& points, std::vector<Point>& ch, int32_t& len) {
    const size_t n = points.size();
    ch.assign(n + 1, Point(0.0f, 0.0f));
    len = 0;
    if (n == 0) return;
    // The lowest point, keeping the running lowest (smallest y, then smallest x).
    size_t first = 0;
    for (size_t i = 1; i < n; ++i)
        if (points[i].y < points[first].y ||
            (points[i].y == points[first].y && points[i].x < points[first].x))
            first = i;
    std::vector<bool> used(n, false);
    // Marked at first so that the wrap cannot choose its own starting point as the first step.
    used[first] = true;
    ch[0] = points[first];
    size_t count = 1;
    // An artificial segment pointing right stands in for a previous hull edge; from the lowest
    // point, the smallest turn away from it leads counter-clockwise.
    LINESEG l1(Point(points[first].x - 100.0f, points[first].y), points[first]);
    size_t last = first;
    bool firstPick = true;
    while (true) {
        // Lies below any cosine, so the first unused candidate is always accepted.
        float best = -100.0f;
        size_t pick = n;
        for (size_t i = 0; i < n; ++i) {
            if (used[i]) continue;
            const float c = cosine(l1, LINESEG(points[last], points[i]));
            // The largest cosine means the smallest turn. Directions that agree within 1e-6 count
            // as one, and the farthest point wins, which skips points lying along a hull edge.
            if (pick < n && std::fabs(c - best) < 1e-6f) {
                if (dist(points[last], points[i]) > dist(points[last], points[pick])) pick = i;
            } else if (c > best) {
                best = c;
                pick = i;
            }
        }
        if (firstPick) {
            used[first] = false;  // the wrap may now come back to it
            firstPick = false;
        }
        if (pick == n) break;  // nothing left: a single point
        used[pick] = true;
        // Coming back to the start closes the hull. Each chosen point is marked used, so the loop
        // ends after at most n picks.
        if (pick == first) break;
        ch[count++] = points[pick];
        l1 = LINESEG(points[last], points[pick]);
        last = pick;
    }
    // As in Graham_scan, ch is larger than the hull and len tells how many entries count.
    len = static_cast<int32_t>(count);
}

bool CxMath2D::LinesegInsidePolygon(const std::vector<Point>& polygon, const LINESEG& l) {
    // Both ends must be strictly inside: an end on an edge gives 1 and is rejected like one
    // outside.
    if (insidepolygon(polygon, l.s) != 0 || insidepolygon(polygon, l.e) != 0) return false;
    const size_t n = polygon.size();
    std::vector<Point> touches;
    for (size_t i = 0; i < n; ++i) {
        const LINESEG edge(polygon[i], polygon[(i + 1) % n]);
        if (online(edge, l.s))
            touches.push_back(l.s);
        else if (online(edge, l.e))
            touches.push_back(l.e);
        else if (online(l, edge.s))
            touches.push_back(edge.s);
        else if (online(l, edge.e))
            touches.push_back(edge.e);
        else if (intersect(l, edge))
            return false;
    }
    // An insertion sort: the order compares x within a tolerance, which std::sort may not be given.
    for (size_t i = 1; i < touches.size(); ++i)
        for (size_t j = i; j > 0 && touchBefore(touches[j], touches[j - 1]); --j)
            std::swap(touches[j], touches[j - 1]);
    for (size_t i = 0; i + 1 < touches.size(); ++i) {
        const Point mid((touches[i].x + touches[i + 1].x) / 2.0f, (touches[i].y + touches[i + 1].y) / 2.0f);
        if (insidepolygon(polygon, mid) != 0) return false;
    }
    return true;
}

// Merges a weighted point into a running centroid. A part at x = 1 with weight 2 joined by x = 4
// with weight 1 gives (4 + 2) / 3 = 2 and weight 3. A total weight near zero would divide by
// almost nothing, so such a piece is left out.
void CxMath2D::AddPosPart(float x, float y, float w, Part& positive) {
    if (std::fabs(positive.w + w) < 1e-10f) return;
    positive.x = (x * w + positive.w * positive.x) / (positive.w + w);
    positive.y = (y * w + positive.w * positive.y) / (positive.w + w);
    positive.w += w;
}

void CxMath2D::AddNegPart(float x, float y, float w, Part& negative) {
    if (std::fabs(negative.w + w) < 1e-10f) return;
    negative.x = (x * w + negative.w * negative.x) / (negative.w + w);
    negative.y = (y * w + negative.w * negative.y) / (negative.w + w);
    negative.w += w;
}

// Splits the area between an edge and the x axis into a rectangle of height y1 and a triangle up
// to y2. The edge (0, 1) to (2, 3) gives a rectangle of weight 2 at (1, 0.5) and a triangle of
// weight 2 at (4/3, 5/3). A vertical edge covers nothing. Leftward edges go to the negative part.
void CxMath2D::AddRegion(float x1, float y1, float x2, float y2, Part& positive, Part& negative) {
    if (std::fabs(x1 - x2) < 1e-10f) return;
    const float rectX = (x1 + x2) / 2.0f;
    const float rectY = y1 / 2.0f;
    const float rectW = (x2 - x1) * y1;
    const float triX = (x1 + 2.0f * x2) / 3.0f;
    const float triY = (2.0f * y1 + y2) / 3.0f;
    const float triW = (x2 - x1) * (y2 - y1) / 2.0f;
    if (x1 < x2) {
        AddPosPart(rectX, rectY, rectW, positive);
        AddPosPart(triX, triY, triW, positive);
    } else {
        AddNegPart(rectX, rectY, rectW, negative);
        AddNegPart(triX, triY, triW, negative);
    }
}

Point CxMath2D::cg_simple(const std::vector<Point>& polygon) {
    const size_t n = polygon.size();
    Part positive, negative;
    for (size_t i = 0; i < n; ++i) {
        const Point a = polygon[i];
        const Point b = polygon[(i + 1) % n];
        AddRegion(a.x, a.y, b.x, b.y, positive, negative);
    }
    // The two parts have been kept separate until here. Reversing the vertex order flips the sign
    // of the weight and of the sums alike, so the quotient stays the same.
    const float weight = positive.w + negative.w;
    if (weight == 0.0f) {
        // No area: the mean of the vertices ((0, 0) for none).
        Point m(0.0f, 0.0f);
        for (const Point& p : polygon) {
            m.x += p.x / static_cast<float>(n);
            m.y += p.y / static_cast<float>(n);
        }
        return m;
    }
    return {(positive.w * positive.x + negative.w * negative.x) / weight,
            (positive.w * positive.y + negative.w * negative.y) / weight};
}

// Cuts the polygon into a fan of triangles from vertex 0 and keeps the weighted mean of their
// centres. Areas are signed, so triangles reaching outside a concave outline are taken off again.
// Fewer than three points give the origin.
Point CxMath2D::gravitycenter(const std::vector<Point>& polygon) {
    float s = 0.0f;
    Point g(0.0f, 0.0f);
    for (size_t i = 1; i + 1 < polygon.size(); ++i) {
        const Point a = polygon[0];
        const Point b = polygon[i];
        const Point c = polygon[i + 1];
        const Point centre((a.x + b.x + c.x) / 3.0f, (a.y + b.y + c.y) / 3.0f);
        const float area = multiply(b, c, a) / 2.0f;
        // Without any area so far the ratio below would divide by zero, so the centre of this
        // triangle is taken as it is.
        if (std::fabs(s) < 1e-20f) {
            g = centre;
        } else {
            // Relative weight of the new triangle: with s = 2 and area = 1, k is 0.5 and the mean
            // becomes (g + 0.5 * centre) / 1.5.
            const float k = area / s;
            // A triangle that cancels all the area so far leaves no weight to average with: keep g.
            if (1.0f + k != 0.0f)
                g = Point((g.x + k * centre.x) / (1.0f + k), (g.y + k * centre.y) / (1.0f + k));
        }
        s += area;
    }
    return g;
}

Point CxMath2D::a_point_insidepoly(const std::vector<Point>& polygon) {
    const size_t n = polygon.size();
    if (n == 0) return Point(0.0f, 0.0f);
    size_t v = 0;
    for (size_t i = 1; i < n; ++i)
        if (polygon[i].y < polygon[v].y) v = i;
    const size_t a = (v + n - 1) % n;
    const size_t b = (v + 1) % n;
    // The lowest vertex is a convex corner, so the polygon's interior lies between its two edges.
    // Other vertices inside this triangle decide which of the two midpoints below is used.
    const std::vector<Point> triangle = {polygon[a], polygon[v], polygon[b]};
    size_t nearest = n;
    float nearestDistance = Fmax;
    for (size_t i = 0; i < n; ++i) {
        // The corners of the triangle would pass the inside test, which accepts the border, and v
        // itself would win with distance 0.
        if (i == v || i == a || i == b) continue;
        if (!InsideConvexPolygon(triangle, polygon[i])) continue;
        const float d = dist(polygon[v], polygon[i]);
        if (d < nearestDistance) {
            nearestDistance = d;
            nearest = i;
        }
    }
    if (nearest == n) {
        // The neighbours' midpoint lies on a diagonal, strictly inside; a triangle has no diagonal (a to b is
        // its third edge), so its centroid instead.
        if (n == 3)
            return {(polygon[0].x + polygon[1].x + polygon[2].x) / 3.0f,
                    (polygon[0].y + polygon[1].y + polygon[2].y) / 3.0f};
        return {(polygon[a].x + polygon[b].x) / 2.0f, (polygon[a].y + polygon[b].y) / 2.0f};
    }
    return {(polygon[v].x + polygon[nearest].x) / 2.0f, (polygon[v].y + polygon[nearest].y) / 2.0f};
}

// Expects counter-clockwise order and p outside. The tangent vertices are those where p changes
// from one side of the incoming edge to the other side of the outgoing one. From (0.5, -2) the
// unit square gives rp (1, 0) and lp (0, 0). An empty polygon leaves both untouched.
void CxMath2D::pointtangentpoly(const std::vector<Point>& polygon, Point p, Point& rp, Point& lp) {
    const size_t n = polygon.size();
    if (n == 0) return;
    rp = lp = polygon[0];
    for (size_t i = 1; i < n; ++i) {
        const Point previous = polygon[i - 1];
        const Point here = polygon[i];
        const Point next = polygon[(i + 1) % n];
        const bool bl = multiply(here, p, previous) >= 0.0f;
        const bool bn = multiply(next, p, here) >= 0.0f;
        // A candidate replaces rp only when it lies farther clockwise as seen from p; lp is moved
        // counter-clockwise in the same way.
        if (!bl && bn && multiply(here, rp, p) > 0.0f) rp = here;
        if (bl && !bn && multiply(lp, here, p) > 0.0f) lp = here;
    }
}

// Looks for a point from which the whole outline is visible. Such a region is bounded by edge
// lines, so its corners are among their crossings, and each crossing is tested against all edges.
// The work grows with the cube of n. When the result is false, p may still hold the last crossing
// tried.
bool CxMath2D::core_exist(const std::vector<Point>& polygon, Point& p) {
    const size_t n = polygon.size();
    std::vector<LINE> lines;
    lines.reserve(n);
    for (size_t i = 0; i < n; ++i)
        lines.push_back(makeline(polygon[i], polygon[(i + 1) % n]));
    for (size_t j = 0; j < n; ++j) {
        for (size_t k = 0; k < n; ++k) {
            if (j == k || !lineintersect(lines[j], lines[k], p)) continue;
            bool inside = true;
            // The point must lie to the left of each edge or on it, which presumes
            // counter-clockwise order.
            for (size_t l = 0; l < n && inside; ++l)
                if (multiply(p, polygon[(l + 1) % n], polygon[l]) > 0.0f) inside = false;
            if (inside) return true;
        }
    }
    return false;
}

bool CxMath2D::point_in_circle(Point o, float r, Point p) {
    const float d2 = squaredLength(minus(p, o));
    const float r2 = r * r;
    // The tolerance applies to the squared distances, and a point on the rim counts as in the
    // circle.
    return d2 < r2 || std::fabs(d2 - r2) < EP;
}

bool CxMath2D::cocircle(Point p1, Point p2, Point p3, Point& q, float& r) {
    const float x12 = p2.x - p1.x;
    const float y12 = p2.y - p1.y;
    const float x13 = p3.x - p1.x;
    const float y13 = p3.y - p1.y;
    // Twice the cross product of the sides, so near zero for collinear points; q and r are then
    // left as they were.
    const float d = 2.0f * (x12 * (p3.y - p2.y) - y12 * (p3.x - p2.x));
    if (std::fabs(d) < EP) return false;
    // x12 * (p1.x + p2.x) is the difference of the squares of the two x values; u and w are the
    // right-hand sides of the two perpendicular bisectors. For (0, 0), (2, 0), (0, 2), d is 8, u
    // and w are 4, and q is (1, 1).
    const float u = x12 * (p1.x + p2.x) + y12 * (p1.y + p2.y);
    const float w = x13 * (p1.x + p3.x) + y13 * (p1.y + p3.y);
    q = Point((y13 * u - y12 * w) / d, (x12 * w - x13 * u) / d);
    r = dist(p1, q);
    return true;
}

int32_t CxMath2D::line_circle(const LINE& l, Point o, float r, Point& p1, Point& p2) {
    return clpoint(o, r, l.a, l.b, l.c, p1, p2);
}

// Returns how many points the line and the circle share. Only that many outputs are set, rp1
// first; the others still get the final shift but carry no result. A line with a and b both zero
// gives 0.
int32_t CxMath2D::clpoint(Point p, float r, float a, float b, float c, Point& rp1, Point& rp2) {
    int32_t count = 0;
    const float cc = c + a * p.x + b * p.y;  // the line moved to the circle's centre
    const float r2 = r * r;
    // Horizontal and vertical lines have their own branches because the general one divides by a
    // and a sloping line needs both coefficients.
    if (a == 0.0f && b != 0.0f) {
        const float y = -cc / b;
        if (r2 < y * y) {
            count = 0;
        } else if (r2 == y * y) {
            count = 1;
            rp1 = Point(0.0f, y);
        } else {
            count = 2;
            const float h = std::sqrt(r2 - y * y);
            rp1 = Point(h, y);
            rp2 = Point(-h, y);
        }
    } else if (a != 0.0f && b == 0.0f) {
        const float x = -cc / a;
        if (r2 < x * x) {
            count = 0;
        } else if (r2 == x * x) {
            count = 1;
            rp1 = Point(x, 0.0f);
        } else {
            count = 2;
            const float h = std::sqrt(r2 - x * x);
            rp1 = Point(x, h);
            rp2 = Point(x, -h);
        }
    } else if (a != 0.0f && b != 0.0f) {
        const float e = a * a + b * b;
        // A quarter of the discriminant of the quadratic for y once x is eliminated. For x + y - 7
        // = 0 and radius 5 around the origin it is 49 - 2 * (49 - 25) = 1, so y is 4 or 3 and the
        // points are (3, 4) and (4, 3).
        const float delta = b * b * cc * cc - e * (cc * cc - a * a * r2);
        if (delta < 0.0f) {
            count = 0;
        } else if (delta == 0.0f) {
            count = 1;
            const float y = -cc * b / e;
            rp1 = Point((-cc - y * b) / a, y);
        } else {
            count = 2;
            const float root = std::sqrt(delta);
            const float y1 = (root - cc * b) / e;
            const float y2 = (-cc * b - root) / e;
            rp1 = Point((-cc - y1 * b) / a, y1);
            rp2 = Point((-cc - y2 * b) / a, y2);
        }
    }
    // Moves the results back from the circle's centre at the origin to its real place.
    rp1 = Point(rp1.x + p.x, rp1.y + p.y);
    rp2 = Point(rp2.x + p.x, rp2.y + p.y);
    return count;
}

// Each test asks whether one corner holds the right angle; the fourth corner is then the sum of
// the other two minus that one. For (2, 0), (0, 1) and (0, 0) the right angle is at c and the
// result is (2, 1). Without a right angle the origin comes back.
Point CxMath2D::rect4th(Point a, Point b, Point c) {
    Point d(0.0f, 0.0f);
    if (std::fabs(dotmultiply(a, b, c)) < EP) d = Point(a.x + b.x - c.x, a.y + b.y - c.y);
    if (std::fabs(dotmultiply(a, c, b)) < EP) d = Point(a.x + c.x - b.x, a.y + c.y - b.y);
    if (std::fabs(dotmultiply(c, b, a)) < EP) d = Point(c.x + b.x - a.x, c.y + b.y - a.y);
    return d;
}

// Codes: 1 apart, 2 touching from outside, 3 crossing, 4 touching from inside, 5 one within the
// other. The touching cases go first with a tolerance, since rounding would otherwise push them
// into a neighbouring case. Identical circles with a radius above the tolerance give 4, and NaN
// input falls through to 0.
int32_t CxMath2D::CircleRelation(Point p1, float r1, Point p2, float r2) {
    const float d = dist(p1, p2);
    const float gap = std::fabs(r1 - r2);
    if (std::fabs(d - r1 - r2) < EP) return 2;
    if (std::fabs(d - gap) < EP) return 4;
    if (d > r1 + r2) return 1;
    if (d < gap) return 5;
    if (gap < d && d < r1 + r2) return 3;
    return 0;
}

bool CxMath2D::CircleRecRelation(Point pc, float r, Point pr1, Point pr2, Point pr3, Point pr4) {
    // pr1 and pr2 span the top or the bottom side, pr2 and pr3 a vertical one: the centre must lie strictly
    // between both pairs, whichever way up the rectangle is given.
    const float low = std::min(pr2.y, pr3.y);
    const float high = std::max(pr2.y, pr3.y);
    if (!(pr1.x < pc.x && pc.x < pr2.x && low < pc.y && pc.y < high)) return false;
    // The radius must stay below the distance to each side, so a circle that touches one is not
    // accepted.
    return r < ptoldist(pc, LINESEG(pr1, pr2)) && r < ptoldist(pc, LINESEG(pr2, pr3)) &&
           r < ptoldist(pc, LINESEG(pr3, pr4)) && r < ptoldist(pc, LINESEG(pr4, pr1));
}

float CxMath2D::P2planeDist(float x, float y, float z, float a, float b, float c, float d) {
    const float normal = std::sqrt(a * a + b * b + c * c);
    if (normal == 0.0f) return Fmax;  // no plane
    return std::fabs(a * x + b * y + c * z + d) / normal;
}

bool CxMath2D::SameSide(Point p1, Point p2, const LINE& line) {
    // Opposite signs and points on the line itself both give false, since the product has to be
    // above zero.
    return (line.a * p1.x + line.b * p1.y + line.c) * (line.a * p2.x + line.b * p2.y + line.c) > 0.0f;
}

void CxMath2D::reflect(float a1, float b1, float c1, float a2, float b2, float c2, float& a, float& b,
                       float& c) {
    const float d = a1 * b2 - b1 * a2;
    // A line parallel to the mirror line never meets it and is returned unchanged.
    if (std::fabs(d) < 1e-20f) {
        a = a2;
        b = b2;
        c = c2;
        return;
    }
    const float t = b1 * a2 - a1 * b2;
    const float u = a1 * a2 + b1 * b2;
    const float g = a1 * a1 + b1 * b1;  // not 0: d would be 0
    const float n = (t * b1 - u * a1) / g;
    const float m = (u * b1 + t * a1) / g;
    // The point where the two lines meet. The reflected line has to pass through it, which is what
    // c is computed for. With the x axis as mirror (0, 1, 0) and the line x - y = 0, the result is
    // x + y = 0.
    const float xx = (b1 * c2 - c1 * b2) / d;
    const float yy = (c1 * a2 - a1 * c2) / d;
    a = n;
    b = -m;
    c = m * yy - n * xx;
}

bool CxMath2D::r2inr1(float A, float B, float C, float D) {
    const float P = std::max(A, B);
    const float Q = std::min(A, B);
    const float R = std::max(C, D);
    const float S = std::min(C, D);
    // Fits without turning. Past the next test only a longer rectangle of smaller width remains,
    // which has to be tilted.
    if (P > R && S < Q) return true;
    if (S >= Q) return false;
    const float X = std::sqrt(P * P + Q * Q);
    const float Y = std::sqrt(R * R + S * S);
    if (Y < Q) return true;
    // A diagonal longer than the outer one cannot fit at any angle.
    if (X < Y) return false;
    // Here S < Q <= Y and P <= R <= Y: both roots are real.
    const float L = (Q - std::sqrt(Y * Y - P * P)) / 2.0f;
    const float K = (P - std::sqrt(Y * Y - Q * Q)) / 2.0f;
    // Compares the width with the room left when the longer rectangle is tilted. For 12 by 1 in 10
    // by 10, L and K are about 1.65, the room about 2.33, and 1 fits.
    return S < std::sqrt(L * L + K * K);
}

void CxMath2D::c2point(Point p1, float r1, Point p2, float r2, Point& rp1, Point& rp2) {
    const float dx = p2.x - p1.x;
    const float dy = p2.y - p1.y;
    const float e = dx * dx + dy * dy;
    // Subtracting the two circle equations, with p1 moved to the origin, leaves the line dx * x +
    // dy * y = h through the common points. For radii 5 and centres (0, 0) and (6, 0), h is 18, x
    // is 3 and y is 4 or -4. Circles with the same centre set neither point.
    const float h = (r1 * r1 + e - r2 * r2) / 2.0f;
    // Circles that do not cross give their nearest approach (the roots are clamped at 0), not NaN.
    if (dx == 0.0f && dy != 0.0f) {
        const float y = h / dy;
        const float x = std::sqrt(std::max(0.0f, r1 * r1 - y * y));
        rp1 = Point(x, y);
        rp2 = Point(-x, y);
    } else if (dy == 0.0f && dx != 0.0f) {
        const float x = h / dx;
        const float y = std::sqrt(std::max(0.0f, r1 * r1 - x * x));
        rp1 = Point(x, y);
        rp2 = Point(x, -y);
    } else if (dx != 0.0f && dy != 0.0f) {
        const float delta = std::sqrt(std::max(0.0f, h * h * dy * dy - e * (h * h - dx * dx * r1 * r1)));
        const float y1 = (dy * h + delta) / e;
        const float y2 = (dy * h - delta) / e;
        rp1 = Point((h - dy * y1) / dx, y1);
        rp2 = Point((h - dy * y2) / dx, y2);
    }
    rp1 = Point(rp1.x + p1.x, rp1.y + p1.y);
    rp2 = Point(rp2.x + p1.x, rp2.y + p1.y);
}

// Adds the two circular segments that the common chord cuts off, each r * r * (angle - sin(angle))
// / 2 with the angle seen from its own centre.
float CxMath2D::c2area(Point p1, float r1, Point p2, float r2) {
    Point m1, m2;
    c2point(p1, r1, p2, r2, m1, m2);
    Point bigCentre = p1, smallCentre = p2;
    float big = r1, small = r2;
    if (!(r1 > r2)) {
        bigCentre = p2;
        smallCentre = p1;
        big = r2;
        small = r1;
    }
    if (small == 0.0f) return 0.0f;
    const float d = dist(bigCentre, smallCentre);
    // The clamp guards acos against rounding and against the substitute points of circles that do
    // not cross. For R = 3, r = 1, d = 1 both angles become 0, and the branch for the major part
    // returns pi, the whole small circle.
    const float theta = std::acos(clampUnit(dotmultiply(m1, m2, smallCentre) / (small * small)));
    const float phi = std::acos(clampUnit(dotmultiply(m1, m2, bigCentre) / (big * big)));
    // The small circle keeps its major part when its centre lies on the big centre's side of the common
    // chord, that is when d^2 < R^2 - r^2 (d < R alone is not enough: with R = 1, r = 0.9, d = 0.8 the chord
    // passes between the centres).
    if (d * d < big * big - small * small)
        return small * small * (kPi - theta / 2.0f + std::sin(theta) / 2.0f) +
               big * big * (phi - std::sin(phi)) / 2.0f;
    return (small * small * (theta - std::sin(theta)) + big * big * (phi - std::sin(phi))) / 2.0f;
}

void CxMath2D::incircle(Point p1, Point p2, Point p3, Point& rp, float& r) {
    const float d31 = dist(p3, p1);
    const float d21 = dist(p2, p1);
    const float d32 = dist(p3, p2);
    // Each pair of coefficients is the difference of two sides scaled to equal length, which is
    // the normal of the angle bisector at p1, and then at p2. For (0, 0), (4, 0), (0, 3) the
    // bisectors meet at (1, 1) and the radius is 1.
    const float a1 = (p3.x - p1.x) * d21 - (p2.x - p1.x) * d31;
    const float b1 = (p3.y - p1.y) * d21 - (p2.y - p1.y) * d31;
    const float c1 = a1 * p1.x + b1 * p1.y;
    const float a2 = -(p2.x - p1.x) * d32 - (p3.x - p2.x) * d21;
    const float b2 = -(p2.y - p1.y) * d32 - (p3.y - p2.y) * d21;
    const float c2 = a2 * p2.x + b2 * p2.y;
    const float D = a1 * b2 - a2 * b1;
    if (D == 0.0f) {
        // Collinear corners: no triangle, so no circle; its centre is the first corner.
        rp = p1;
        r = 0.0f;
        return;
    }
    rp = Point((c1 * b2 - c2 * b1) / D, (c2 * a1 - c1 * a2) / D);
    r = ptoldist(rp, LINESEG(p1, p2));
}

// The tangent points from sp see the stretch from p to sp under a right angle, so they lie on the
// circle having it as diameter. Crossing that circle with the given one finds them; with sp inside
// there is no tangent, and c2point gives its nearest approach.
void CxMath2D::cutpoint(Point p, float r, Point sp, Point& rp1, Point& rp2) {
    const Point m((p.x + sp.x) / 2.0f, (p.y + sp.y) / 2.0f);
    c2point(p, r, m, dist(m, p), rp1, rp2);
}

int32_t CxMath2D::rotat(const LINESEG& l1, const LINESEG& l2) const {
    const Point u = minus(l1.s, l1.e);
    const Point v = minus(l2.s, l2.e);
    // Both directions are taken from end to start, which leaves the sign of the cross product
    // alone. Turning counter-clockwise from l1 to l2 gives -1, clockwise 1, parallel 0: from (1,
    // 0) to (0, 1) k is 1 and the result -1.
    const float k = u.x * v.y - v.x * u.y;
    if (k == 0.0f) return 0;
    return k > 0.0f ? -1 : 1;
}

}  // namespace fern::host
