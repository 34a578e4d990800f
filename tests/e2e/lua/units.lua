-- Loads the scene "UnitsDemo", runs its script and steps until every unit has arrived; no unit may ever
-- stand on a wall's cell of the scanned grid.
local function check(cond, what)
    if not cond then error("check failed: " .. what, 2) end
end

fernhost.loadScene("UnitsDemo")
local graph = SceneObject.Find("Pathfinder"):GetComponent("GridGraph")
local demo = require("Demo.UnitsDemo")
local done = false
demo.Start(function() done = true end)
fernhost.step(1 / 30)  -- the pathfinder scans before its first frame
check(not graph:IsWalkableAt(Vector3.new(-6, 0, -3.5)), "the scan marks the west wall's cells")
check(graph:IsWalkableAt(Vector3.new(-6, 0, -5.5)), "and leaves the ground beside it walkable")

local frames, onWall = 0, {}
while not done and frames < 30 * 60 do
    fernhost.step(1 / 30)
    frames = frames + 1
    for _, unit in ipairs(demo.units) do
        if not graph:IsWalkableAt(unit.pf.transform.position) then onWall[#onWall + 1] = unit.name end
    end
end
check(done, "every unit arrives (after " .. frames .. " frames)")
check(#onWall == 0, "no unit crossed a wall cell: " .. table.concat(onWall, ", "))

local paths, arrivals = 0, 0
for _, entry in ipairs(fernhost.logs()) do
    if entry.text:match("^UnitsDemo: Unit%d+ has its path$") then paths = paths + 1 end
    if entry.text:match("^UnitsDemo: Unit%d+ arrived$") then arrivals = arrivals + 1 end
end
check(paths == 10, "ten path reports, got " .. paths)
check(arrivals == 10, "ten arrivals logged, got " .. arrivals)
for _, unit in ipairs(demo.units) do
    check(Vector3.Distance(unit.pf.transform.position, unit.target) < 0.5, unit.name .. " stands at its target")
end
print("units ok after " .. frames .. " frames")
