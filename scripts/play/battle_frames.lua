-- Frame times of the demo's largest battle (level 200, fifty units), for the measurements of the closing
-- notes: boots the game, opens the level from the level list, draws the army's route and times every frame
-- of the march (wall time). Prints the count, median, 95th percentile and mean of the frames' wall time, the draw
-- calls of the last frame, and where the frames went: the frame profiler's mean milliseconds per frame for each
-- part (component types' per-frame calls, services, hooks, rendering) that took 0.01 ms or more.
--   fernhost --app APP --headless --render gl|null --set screen_width=1334 --set screen_height=750 \
--       --exec scripts/play/battle_frames.lua [FRAMES] [--no-lines]
-- --no-lines switches the battle's line renderers off while measuring, so the difference is what the lines cost.
local folder = arg[0] and arg[0]:match("^(.*)/[^/]*$") or "."
local Player = dofile(folder .. "/Player.lua")
local measured, noLines = 300, false
for _, a in ipairs(arg) do
    if a == "--no-lines" then noLines = true elseif tonumber(a) then measured = tonumber(a) end
end

local player = Player.new { echo = false }
player:boot(Screen.width, Screen.height)
player:tap("MainMenu/Levels")
player:waitFor("level list: 200 levels")
player:step(2)

local function rowOf(prefix)
    local content = player:find("LevelList/Levels/Viewport/Content").transform
    for k = 0, content.childCount - 1 do
        local row = content:GetChild(k).sceneObject
        local label = row.transform:Find("Label").sceneObject:GetComponent("Text").text
        if row.activeSelf and label:find(prefix, 1, true) == 1 then return row end
    end
end

local x, y = player:screenPoint("LevelList/Levels")
local lift = Screen.height * 0.3
for _ = 1, 80 do
    if rowOf("Level 200 ") then break end
    local points = {}
    for s = 0, 6 do points[#points + 1] = { x, y - lift + lift * 2 * s / 6 } end
    player:drag(points)
    player:step(10)
end
player:step(30)
player:tap(assert(rowOf("Level 200 "), "level 200 is shown"))
player:waitFor("grid scanned")
player:step(5)

local camera = SceneObject.Find("BattleCamera"):GetComponent("Camera")
local route = {}
for _, p in ipairs({ { 4.5, 3.5 }, { 4.5, 7 }, { 8.8, 9 }, { 8.8, 12 }, { 6, 15 }, { 4.5, 17 } }) do
    local x, y = Player.worldToScreen(camera, Vector3.new(p[1], 0, p[2]))
    route[#route + 1] = { x, y }
end
player:drag(route)
player:waitFor("the army marches")

if noLines then
    local root = SceneObject.Find("BattleWorld").transform:Find("LineRenderRoot")
    for k = 0, root.childCount - 1 do
        local line = root:GetChild(k).sceneObject:GetComponent("LineRenderer")
        if line then line.enabled = false end
    end
end

local times, parts = {}, {}
fernhost.profile(true)
for i = 1, measured do
    local t0 = Time.realtimeSinceStartup
    fernhost.step(Player.FRAME)
    times[i] = (Time.realtimeSinceStartup - t0) * 1000
    for name, ms in pairs(fernhost.frameProfile()) do parts[name] = (parts[name] or 0) + ms end
end
fernhost.profile(false)
fernhost.logs()
local total = 0
for _, t in ipairs(times) do total = total + t end
table.sort(times)
print(string.format("battle of 50 units%s, %dx%d, %d frames: median %.2f ms, p95 %.2f ms, mean %.2f ms, %d draw calls",
    noLines and " (lines off)" or "", Screen.width, Screen.height, #times, times[math.ceil(#times / 2)], times[math.ceil(#times * 0.95)],
    total / #times, fernhost.drawCalls()))
local order = {}
for name, ms in pairs(parts) do
    if ms / measured >= 0.01 then order[#order + 1] = name end
end
table.sort(order, function(a, b) return parts[a] > parts[b] end)
for _, name in ipairs(order) do print(string.format("  %-28s %7.3f ms", name, parts[name] / measured)) end
