-- The demo's battle view driven as a player would: strokes drawn on its touch pad with scripted pointer input
-- are recognised against the demo's gesture templates (read here from their JSON form, as the bundle
-- "gestures" is only packed for a published run), and its route follows the marching unit.
-- arg[1]: the folder of the demo's gesture templates (*.gesture.json).
local function check(cond, what)
    if not cond then error("check failed: " .. what, 2) end
end

fernhost.screen(1080, 1920)
local BattleView = require "Demo.BattleView"
check(BattleView.Show(), "the battle view is shown")
for _, name in ipairs(BattleView.GESTURES) do
    local file = assert(io.open(arg[1] .. "/" .. name .. ".gesture.json", "rb"))
    BattleView.gesture:AddGestureTemplate(fernhost.GestureTemplate.FromJson(file:read("*a")))
    file:close()
end
check(BattleView.gesture.TemplateCount == 3, "three templates")

local function draw(points)
    fernhost.pointer("down", points[1][1], points[1][2])
    fernhost.step(0.02)
    for i = 2, #points do
        fernhost.pointer("move", points[i][1], points[i][2])
        fernhost.step(0.02)
    end
    fernhost.pointer("up", points[#points][1], points[#points][2])
    fernhost.step(0.02)
end
local zig = {}
for k = 0, 4 do zig[#zig + 1] = {200 + 150 * k, k % 2 == 0 and 700 or 850} end
draw(zig)
local ring = {}
for k = 0, 20 do
    local a = k / 20 * 2 * math.pi
    ring[#ring + 1] = {540 + 250 * math.cos(a), 960 + 250 * math.sin(a)}
end
draw(ring)
check(table.concat(BattleView.strokes, ",") == "zigzag,circle", "strokes: " .. table.concat(BattleView.strokes, ","))

fernhost.step(0.02, 5)
check(BattleView.routeEnd ~= nil, "the unit marched")
check(BattleView.routeEnd.x == 12 and BattleView.routeEnd.z == 5, "the route ends at the unit")
local seen = {}
for _, e in ipairs(fernhost.logs()) do
    if e.text:find("BattleView: OnPointer") or e.text:find("TouchGesture: recognised") then seen[#seen + 1] = e.text end
end
check(#seen == 6, "presses, releases and recognitions logged: " .. table.concat(seen, " | "))
print("battle view ok")
