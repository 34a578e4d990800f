-- fernhost.CxMath2D for tools: the geometry library with its segment, line and result types. Game scripts
-- have no CxMath2D; this table exists only under fernhost --exec.
local M = fernhost.CxMath2D
local function check(ok, what) if not ok then error("CxMath2D: " .. what, 2) end end
local function near(a, b) return math.abs(a - b) < 1e-5 end

check(CxMath2D == nil, "game scripts reach no CxMath2D")
local square = {Vector2.new(0, 0), Vector2.new(1, 0), Vector2.new(1, 1), Vector2.new(0, 1)}
check(M.area_of_polygon(square) == 1, "area")
check(M.isconterclock(square) and M.isconvex(square) and M.issimple(square), "square shape")
local c = M.cg_simple(square)
check(near(c.x, 0.5) and near(c.y, 0.5), "centroid")
check(M.insidepolygon(square, Vector2.new(1, 1)) == 1, "a vertex is on the boundary")
check(near(M.angle(Vector2.new(0, 0), Vector2.new(1, 0), Vector2.new(-1, 0)), -3.1415925), "opposite directions")
local seg = M.LINESEG.new(Vector2.new(0, 0), Vector2.new(2, 0))
local near1 = M.ptolinesegdist(Vector2.new(5, 4), seg)
check(near(near1.value, 5) and near1.p1.x == 2, "nearest point")
check(M.LINESEG.ONE.e.x == 1 and M.LINE.ONE.b == -1, "defaults")
local meet = M.lineintersect(M.LINE.new(1, -1, 0), M.LINE.new(1, 1, -2))
check(meet.ok and near(meet.p1.x, 1) and near(meet.p1.y, 1), "lines meet")
local hull = M.Graham_scan({Vector2.new(0, 0), Vector2.new(1, 0), Vector2.new(2, 0), Vector2.new(3, 0), Vector2.new(1, 1)})
check(#hull == 4 and hull[1].x == 0, "hull")
local marks = M.checkconvex({Vector2.new(0, 0), Vector2.new(2, 1), Vector2.new(4, 0), Vector2.new(2, 4)})
check(marks[1] and not marks[2], "convexity marks")
local cl = M.clpoint(Vector2.new(0, 0), 5, 0, 1, -3)
check(cl.count == 2 and near(cl.p1.x, 4), "line meets circle")
check(M.CircleRelation(Vector2.new(0, 0), 1, Vector2.new(2, 0), 1) == 2, "touching circles")
check(M.rotat(M.LINESEG.new(Vector2.new(0, 0), Vector2.new(1, 0)), M.LINESEG.new(Vector2.new(0, 0), Vector2.new(0, 1))) == -1, "rotat")
print("cxmath2d ok")
