/*
 * Publishes plane geometry operations to Lua under the table name that bindCxMath2D receives.
 * Segments, lines and results become value types with readable fields, and operations that simply
 * return their answer are bound directly by function pointer. Operations that write through
 * reference arguments are wrapped in a lambda, which supplies local storage, makes the call and
 * hands that storage back as one return value. Nothing is kept between calls, so a script gets all
 * its answers from the returned value.
 */
#include <optional>
#include <string>
#include <vector>

#include "engine/lua/Class.h"
#include "host/HostBindings.h"
#include "host/geometry/CxMath2D.h"

namespace fern::host {

namespace {

// What an operation with output arguments answers in Lua: its result (ok, count or value) and its output
// points (p1, p2) in one value.
struct CxMath2DResult {
    // Set by lineintersect, intersection, core_exist and cocircle. Other operations returning this
    // struct leave it false, so false from ptolinesegdist, for instance, does not mean failure.
    bool ok = false;
    // Filled by line_circle and clpoint; it stays 0 in other results.
    int32_t count = 0;
    // A distance from ptolinesegdist and ptopointset, a radius from cocircle and incircle,
    // otherwise 0.
    float value = 0.0f;
    // The sole point of single-point operations, or the first of the pair from pointtangentpoly,
    // line_circle, clpoint, c2point and cutpoint.
    Vector2 p1;
    Vector2 p2;
};

}  // namespace

}  // namespace fern::host

namespace fern::lua {
FERN_LUA_VALUE_TYPE(::fern::host::CxMath2D::LINESEG, "CxMath2D.LINESEG");
FERN_LUA_VALUE_TYPE(::fern::host::CxMath2D::LINE, "CxMath2D.LINE");
// The struct sits in an unnamed namespace, yet this qualified name resolves, because such members
// are visible through fern::host within the same translation unit.
FERN_LUA_VALUE_TYPE(::fern::host::CxMath2DResult, "CxMath2D.Result");
}  // namespace fern::lua

namespace fern::host {

// Class names are built from table: with "CxMath2D" the segment type becomes "CxMath2D.LINESEG",
// the spelling used in the value type declarations above. A different table name would make the
// two disagree.
void bindCxMath2D(lua_State* L, const std::string& table) {
    using M = CxMath2D;
    using P = Vector2;
    using Poly = std::vector<P>;
    using Seg = M::LINESEG;
    using Line = M::LINE;
    using R = CxMath2DResult;

    lua::Class<Seg>(L, table + ".LINESEG")
        .constructor<>()
        .constructor<P, P>()
        .staticProperty("ONE", [] { return Seg::ONE(); })
        .field("s", &Seg::s)
        .field("e", &Seg::e);
    // Unlike LINESEG, no empty constructor is exposed: a script passes all three coefficients or
    // starts from ONE, the line x - y = 0.
    lua::Class<Line>(L, table + ".LINE")
        .constructor<float, float, float>()
        .staticProperty("ONE", [] { return Line::ONE(); })
        .field("a", &Line::a)
        .field("b", &Line::b)
        .field("c", &Line::c);
    lua::Class<R>(L, table + ".Result")
        .field("ok", &R::ok)
        .field("count", &R::count)
        .field("value", &R::value)
        .field("p1", &R::p1)
        .field("p2", &R::p2);

    // AddPosPart, AddNegPart and AddRegion are not bound, nor is the Part they accumulate into;
    // scripts reach centroids through cg_simple and gravitycenter. rotat, the one non-static
    // operation, runs on a temporary CxMath2D, which works because the class holds no data.
    lua::StaticClass<M>(L, table)
        .property("EP", [] { return M::EP; })
        .property("Fmax", [] { return M::Fmax; })
        .function("dist", &M::dist)
        .function("multiply", &M::multiply)
        .function("dotmultiply", &M::dotmultiply)
        .function("online", &M::online)
        .function("rotate", &M::rotate)
        .function("angle", &M::angle)
        .function("relation", &M::relation)
        .function("perpendicular", &M::perpendicular)
        .function("ptolinesegdist",
                  [](P p, const Seg& l) {
                      R r;
                      r.value = M::ptolinesegdist(p, l, r.p1);
                      return r;
                  })
        .function("ptoldist", &M::ptoldist)
        .function("ptopointset",
                  [](const Poly& points, P p) {
                      R r;
                      // With fewer than two points, value is Fmax and p1 is (0, 0), so a script
                      // should compare value with Fmax before using p1.
                      r.value = M::ptopointset(points, p, r.p1);
                      return r;
                  })
        .function("CircleInsidePolygon", &M::CircleInsidePolygon)
        .function("cosine", &M::cosine)
        .function("lsangle", &M::lsangle)
        .function("intersect", &M::intersect)
        .function("intersect_A", &M::intersect_A)
        .function("intersect_l", &M::intersect_l)
        .function("makeline", &M::makeline)
        .function("slope", &M::slope)
        .function("alpha", &M::alpha)
        .function("symmetry", &M::symmetry)
        .function("lineintersect",
                  [](const Line& l1, const Line& l2) {
                      R r;
                      // Scripts should test ok first, since p1 is returned either way.
                      r.ok = M::lineintersect(l1, l2, r.p1);
                      return r;
                  })
        .function("intersection",
                  [](const Seg& l1, const Seg& l2) {
                      R r;
                      r.ok = M::intersection(l1, l2, r.p1);
                      return r;
                  })
        .function("issimple", &M::issimple)
        .function("checkconvex",
                  [](const Poly& polygon) {
                      std::vector<bool> marks;
                      M::checkconvex(polygon, marks);
                      return std::vector<bool>(marks.begin(), marks.end());
                  })
        .function("isconvex", &M::isconvex)
        .function("area_of_polygon", &M::area_of_polygon)
        .function("isconterclock", &M::isconterclock)
        .function("isccwize", &M::isccwize)
        .function("insidepolygon", &M::insidepolygon)
        .function("InsideConvexPolygon", &M::InsideConvexPolygon)
        .function("Graham_scan",
                  [](Poly points) {
                      Poly hull;
                      int32_t len = 0;
                      // Graham_scan reorders its input, which is why this lambda takes points by
                      // value: the reordering lands in its own vector. ConvexClosure takes a const
                      // array and needs no such copy.
                      M::Graham_scan(points, hull, len);
                      // len decides how many points are returned: 5 stored points with len 4 give
                      // a 4-point hull. It must not be negative, since the cast would turn -1 into
                      // a huge size.
                      hull.resize(static_cast<size_t>(len));
                      return hull;
                  })
        .function("ConvexClosure",
                  [](const Poly& points) {
                      Poly hull;
                      int32_t len = 0;
                      M::ConvexClosure(points, hull, len);
                      hull.resize(static_cast<size_t>(len));
                      return hull;
                  })
        .function("LinesegInsidePolygon", &M::LinesegInsidePolygon)
        .function("cg_simple", &M::cg_simple)
        .function("gravitycenter", &M::gravitycenter)
        .function("a_point_insidepoly", &M::a_point_insidepoly)
        .function("pointtangentpoly",
                  [](const Poly& polygon, P p) {
                      R r;
                      // Argument order fixes the meaning here: rp arrives in p1 and lp in p2.
                      M::pointtangentpoly(polygon, p, r.p1, r.p2);
                      return r;
                  })
        .function("core_exist",
                  [](const Poly& polygon) {
                      R r;
                      r.ok = M::core_exist(polygon, r.p1);
                      return r;
                  })
        .function("point_in_circle", &M::point_in_circle)
        .function("cocircle",
                  [](P p1, P p2, P p3) {
                      R r;
                      r.ok = M::cocircle(p1, p2, p3, r.p1, r.value);
                      return r;
                  })
        .function("line_circle",
                  [](const Line& l, P o, float radius) {
                      R r;
                      // Both points are returned whatever count says, so scripts must look at
                      // count before reading p1 or p2.
                      r.count = M::line_circle(l, o, radius, r.p1, r.p2);
                      return r;
                  })
        .function("clpoint",
                  [](P p, float radius, float a, float b, float c) {
                      R r;
                      r.count = M::clpoint(p, radius, a, b, c, r.p1, r.p2);
                      return r;
                  })
        .function("rect4th", &M::rect4th)
        .function("CircleRelation", &M::CircleRelation)
        .function("CircleRecRelation", &M::CircleRecRelation)
        .function("P2planeDist", &M::P2planeDist)
        .function("SameSide", &M::SameSide)
        .function("reflect",
                  [](float a1, float b1, float c1, float a2, float b2, float c2) {
                      Line out;
                      // The answer is three coefficients rather than points, so it travels as a
                      // LINE whose fields serve directly as the output references.
                      M::reflect(a1, b1, c1, a2, b2, c2, out.a, out.b, out.c);
                      return out;
                  })
        .function("r2inr1", &M::r2inr1)
        .function("c2point",
                  [](P p1, float r1, P p2, float r2) {
                      R r;
                      M::c2point(p1, r1, p2, r2, r.p1, r.p2);
                      return r;
                  })
        .function("c2area", &M::c2area)
        .function("incircle",
                  [](P p1, P p2, P p3) {
                      R r;
                      M::incircle(p1, p2, p3, r.p1, r.value);
                      return r;
                  })
        .function("cutpoint",
                  [](P p, float radius, P sp) {
                      R r;
                      M::cutpoint(p, radius, sp, r.p1, r.p2);
                      return r;
                  })
        .function("rotat", [](const Seg& l1, const Seg& l2) { return CxMath2D().rotat(l1, l2); });
}

}  // namespace fern::host
