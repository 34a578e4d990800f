-- The soak test: the demo played for hours of stepped time, cycle after cycle: its panel with an ad and a
-- purchase, the battle view with drawn strokes, the units battle to its end, the post-processing panel, a
-- background download of the published packs, then idle play. After the warm-up cycles nothing may keep
-- growing: the Lua heap, the live scene objects, the open files and the resident memory are held to the
-- bounds below after every cycle.
-- arg[1]: hours of play (10 minutes a cycle, 3 cycles at least); arg[2]: the manifest of the published set
-- (empty: no downloads); arg[3]: the folder of the demo's gesture templates (*.gesture.json); arg[4]: the
-- parts to leave out, separated by commas (to find what grows): tuning, battleView, panel, battle, download.
local function check(cond, what)
    if not cond then error("check failed: " .. what, 2) end
end

local HOURS = tonumber(arg[1]) or 0.5
local MANIFEST = arg[2] or ""
local GESTURES = arg[3]
local CYCLE_MINUTES = 10
local CYCLES = math.max(3, math.ceil(HOURS * 60 / CYCLE_MINUTES))
local WARMUP = 2
local SKIP = {}
for part in (arg[4] or ""):gmatch("[^,]+") do SKIP[part] = true end
-- Growth allowed over the warm-up's figures, whatever the length of the run.
local BOUNDS = { lua_kb = 512, objects = 0, open_files = 2, resident_kb = 24 * 1024 }

fernhost.screen(1080, 1920)
local templates = {}
for _, name in ipairs({ "circle", "zigzag", "line" }) do
    local file = assert(io.open(GESTURES .. "/" .. name .. ".gesture.json", "rb"))
    templates[#templates + 1] = file:read("*a")
    file:close()
end

local function stroke(points)
    fernhost.pointer("down", points[1][1], points[1][2])
    fernhost.step(0.02)
    for i = 2, #points do
        fernhost.pointer("move", points[i][1], points[i][2])
        fernhost.step(0.02)
    end
    fernhost.pointer("up", points[#points][1], points[#points][2])
    fernhost.step(0.02)
end

local function panel()
    local DemoPanel = require("Demo.DemoPanel")
    check(DemoPanel.Show() ~= nil, "the panel shows")
    fernhost.step(0.02)
    -- "Watch ad" and "Buy", as taps at their places (panel units from the centre, y up).
    for _, x in ipairs({ -250, 250 }) do
        fernhost.pointer("down", 540 + x, 960)
        fernhost.pointer("up", 540 + x, 960)
        fernhost.step(0.02, 20)
    end
    DemoPanel.received = {}
    DemoPanel.Close()
    fernhost.step(0.02)
end

local function battleView()
    local BattleView = require("Demo.BattleView")
    check(BattleView.Show(), "the battle view is shown")
    for _, json in ipairs(templates) do
        BattleView.gesture:AddGestureTemplate(fernhost.GestureTemplate.FromJson(json))
    end
    local ring = {}
    for k = 0, 20 do
        local a = k / 20 * 2 * math.pi
        ring[#ring + 1] = { 540 + 250 * math.cos(a), 960 + 250 * math.sin(a) }
    end
    stroke(ring)
    check(BattleView.strokes[#BattleView.strokes] == "circle",
        "the stroke is recognised: " .. table.concat(BattleView.strokes, ","))
    fernhost.step(0.02, 30)
end

local function battle()
    fernhost.loadScene("UnitsDemo")
    local demo = require("Demo.UnitsDemo")
    local done = false
    demo.Start(function() done = true end)
    local frames = 0
    while not done and frames < 30 * 120 do
        fernhost.step(1 / 30)
        frames = frames + 1
    end
    check(done, "every unit arrives")
end

local function tuning()
    fernhost.loadScene("PostTuning")
    local PostTuning = require("Demo.PostTuning")
    PostTuning.Open()
    PostTuning.SetToggle("BloomToggle", not PostTuning.GetToggle("BloomToggle"))
    fernhost.step(1 / 30, 10)
end

local function download()
    if MANIFEST == "" then return end
    local finished = false
    fernhost.download(MANIFEST, function(name, code, done)
        check(code ~= -1, "the download of " .. tostring(name) .. " fails")
        if done then finished = true end
    end)
    -- The transfers take wall time, whatever the frames' pace.
    local deadline = os.time() + 60
    while not finished and os.time() < deadline do
        fernhost.step(1 / 30)
    end
    check(finished, "the download ends")
end

local function idle(seconds)
    fernhost.step(1, seconds)
end

local warm
for cycle = 1, CYCLES do
    for _, part in ipairs({ { "tuning", tuning }, { "battleView", battleView }, { "panel", panel },
                            { "battle", battle }, { "download", download } }) do
        if not SKIP[part[1]] then part[2]() end
    end
    idle(CYCLE_MINUTES * 60 - 150)
    fernhost.logs()
    collectgarbage("collect")
    local now = fernhost.stats()
    print(string.format("soak: cycle %d of %d (%.1f h): lua %.0f KB, %d objects, %d open files, %.1f MB resident",
        cycle, CYCLES, cycle * CYCLE_MINUTES / 60, now.lua_kb, now.objects, now.open_files, now.resident_kb / 1024))
    if cycle == WARMUP then warm = now end
    if warm and cycle > WARMUP then
        -- A sanitized build's freed memory waits in the sanitizer's quarantine: its resident size is no bound.
        if now.sanitized == 1 and BOUNDS.resident_kb then
            print("soak: resident memory not bounded in an AddressSanitizer build (its quarantine holds freed memory)")
            BOUNDS.resident_kb = nil
        end
        for key, allowed in pairs(BOUNDS) do
            check(now[key] <= warm[key] + allowed, string.format("%s grew from %.0f to %.0f after the warm-up (bound +%d)",
                key, warm[key], now[key], allowed))
        end
    end
end
print("soak ok")
