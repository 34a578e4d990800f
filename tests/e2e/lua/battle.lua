-- Boots the "Battle" scene, builds the demo map from its bundle (built by fernpack), checks the tiles and the
-- scanned walkability cell by cell against the map's records, then draws a route by scripted touch: points
-- on walkable ground are accepted, one over a box is refused; lifting the finger hands the route to two
-- units, which walk it to its end.
-- arg[1]: the demo_maps bundle.
local function check(cond, what)
    if not cond then error("check failed: " .. what, 2) end
end

fernhost.screen(1080, 1920)
fernhost.loadScene("Battle")
fernhost.step(1 / 30)
local node = fernhost.loadBundle(arg[1])
check(node ~= nil, "the bundle opens: " .. tostring(arg[1]))
local BattleScene = require "Demo.BattleScene"
local tiles = BattleScene.Build(node, "map1")
check(tiles ~= nil, "the map is built")
check(#tiles == 36, "36 tiles, got " .. #tiles)
local kinds = {}
for _, tile in ipairs(tiles) do kinds[tile.GridType] = (kinds[tile.GridType] or 0) + 1 end
check(kinds[300] == 13 and kinds[200] == 11 and kinds[100] == 3 and kinds[800] == 5 and kinds[1000] == 4,
    "walls, ditches, doors, boxes and mines by their kind codes")
local parts, data = BattleScene.parts, BattleScene.data
check(parts.map.MapCamera ~= nil and parts.graph.collisionMask == LayerMask.GetMask("Obstacle", "Wall", "Ditch",
    "EnemyDoor", "StaticGrid"), "the start-up gave the grid the obstacle layers")

-- What each cell holds, from the records.
local function key(row, col) return row * 100 + col end
local blocking, walls = {}, {}
for _, r in ipairs(data.Boxes) do blocking[key(r.row, r.col)] = "box" end
for _, r in ipairs(data.Ditches) do blocking[key(r.row, r.col)] = "ditch" end
for _, r in ipairs(data.EnemyDoors) do if r.ob then blocking[key(r.row, r.col)] = "door" end end
for _, r in ipairs(data.Walls) do walls[key(r.row, r.col)] = r end
local graph = parts.graph
local cells, blocked = 0, 0
for row = 1, 21 do
    for col = 1, 9 do
        local centre = BattleScene.CellCentre(row, col)
        local expected = blocking[key(row, col)] == nil
        check(graph:IsWalkableAt(centre) == expected,
            string.format("cell (%d, %d) %s is %s", row, col, blocking[key(row, col)] or "free",
                expected and "walkable" or "unwalkable"))
        cells = cells + 1
        if not expected then blocked = blocked + 1 end
    end
end
check(cells == 189 and blocked == 17, "189 cells, 17 blocked: " .. blocked)

-- Walls stand on the sides of their cells: a point just inside a flagged side is unwalkable; one inside a
-- free side is walkable when the cell across it neither blocks nor has a wall on that edge.
local a, rowStep = 2.5, 2.5 / math.sin(55 / 180 * 3.1415927)
local sides = {
    { name = "Top", dr = 1, dc = 0, opposite = "Bottom", offset = Vector3.new(0, 0, 0.45 * rowStep) },
    { name = "Bottom", dr = -1, dc = 0, opposite = "Top", offset = Vector3.new(0, 0, -0.45 * rowStep) },
    { name = "Left", dr = 0, dc = -1, opposite = "Right", offset = Vector3.new(-0.45 * a, 0, 0) },
    { name = "Right", dr = 0, dc = 1, opposite = "Left", offset = Vector3.new(0.45 * a, 0, 0) },
}
local sideChecks = 0
for _, wall in ipairs(data.Walls) do
    local centre = BattleScene.CellCentre(wall.row, wall.col)
    for _, side in ipairs(sides) do
        local across = key(wall.row + side.dr, wall.col + side.dc)
        local point = centre + side.offset
        local where = string.format("wall (%d, %d) %s side", wall.row, wall.col, side.name)
        if wall[side.name] then
            check(not graph:IsWalkableAt(point), where .. " blocks")
            sideChecks = sideChecks + 1
        elseif blocking[across] == nil and not (walls[across] and walls[across][side.opposite]) then
            check(graph:IsWalkableAt(point), where .. " is open")
            sideChecks = sideChecks + 1
        end
    end
end
check(sideChecks >= 40, "wall sides checked: " .. sideChecks)

-- A route by touch: from cell (2, 5) up the free column 5 to (5, 5), then over the box at (6, 3).
local camera = parts.map.MapCamera
local function screenOf(row, col)
    local s = camera:WorldToScreenPoint(BattleScene.CellCentre(row, col))
    return s.x, s.y
end
local routes = {}
local arrived = false
BattleScene.EnableRouteDrawing(function(route)
    routes[#routes + 1] = route
    BattleScene.SendUnits(route, 2, function() arrived = true end)
end)
local x, y = screenOf(2, 5)
fernhost.pointer("down", x, y)
fernhost.step(1 / 30)
for _, cell in ipairs({ { 3, 5 }, { 4, 5 }, { 5, 5 }, { 6, 3 } }) do
    x, y = screenOf(cell[1], cell[2])
    fernhost.pointer("move", x, y)
    fernhost.step(1 / 30)
end
check(BattleScene.refused >= 1, "the point over the box is refused")
local line = SceneObject.Find("line0")
check(line ~= nil, "the route is drawn")
local drawn = line:GetComponent("ScreenLine")
check(drawn ~= nil and drawn.points ~= nil and #drawn.points >= 4, "the drawn route has its accepted points")
for _, p in ipairs(drawn.points) do check(graph:IsWalkableAt(p), "every drawn point is on walkable ground") end
fernhost.pointer("up", x, y)
fernhost.step(1 / 30)
check(#routes == 1, "lifting the finger ends the drawing once")
check(#drawn.points == 0, "and clears the drawn route")
local route = routes[1]
check(Vector3.Distance(route[1], BattleScene.CellCentre(2, 5)) < 0.1, "the route starts where the finger pressed")

local frames = 0
while not arrived and frames < 30 * 60 do
    fernhost.step(1 / 30)
    frames = frames + 1
end
check(arrived, "both units reach the end of the route (after " .. frames .. " frames)")
for _, unit in ipairs(BattleScene.units) do
    check(Vector3.Distance(unit.pf.transform.position, route[#route]) < 1.5, unit.name .. " stands at the end")
end
print("battle ok: " .. #tiles .. " tiles, " .. blocked .. " blocked cells, " .. sideChecks .. " wall sides, a route of "
    .. #route .. " points walked in " .. frames .. " frames")
