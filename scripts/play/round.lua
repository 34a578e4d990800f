-- A scripted round of the demo game, played through the screen as a player would: the menu in Arabic and
-- back, the level list scrolled down to level 150, level 1 won with a drawn route and the shield gesture,
-- the rewarded video and a purchase on the result, and the debug panel's deliberate error. Run by
-- ./scripts/run after the boot (fernhost --exec, headless, stepped time); prints one line per step.
--   round.lua [round|restarted] [--shots DIR]
-- "restarted": the same application folder started again; the progress of the round must be there.
-- --shots DIR: screenshots of six moments into DIR (menu, menu_arabic, levels_150, battle, result, restarted),
-- and of the debug panel, the tuning scene and the menu after it (debug, post_tuning, menu_again).
local folder = arg[0] and arg[0]:match("^(.*)/[^/]*$") or "."
local Player = dofile(folder .. "/Player.lua")

local pass, shots = "round", nil
local i = 1
while arg[i] do
    if arg[i] == "--shots" then
        shots = arg[i + 1]
        i = i + 2
    else
        pass = arg[i]
        i = i + 1
    end
end

local function check(cond, what)
    if not cond then error("check failed: " .. what, 2) end
end

local player = Player.new { echo = true }
local function shot(name)
    if not shots then return end
    player:step(3)
    fernhost.screenshot(shots .. "/" .. name .. ".png")
    player:say("screenshot: " .. name)
end

-- The texts of the rows the level list shows now.
local function visibleLevels()
    local content = player:find("LevelList/Levels/Viewport/Content")
    local viewport = player:find("LevelList/Levels/Viewport"):GetComponent("RectTransform"):GetWorldCorners()
    local seen = {}
    for k = 0, content.transform.childCount - 1 do
        local row = content.transform:GetChild(k).sceneObject
        if row.activeSelf then
            local c = row:GetComponent("RectTransform"):GetWorldCorners()
            if c[2].y <= viewport[2].y + 1e-3 and c[1].y >= viewport[1].y - 1e-3 then
                seen[#seen + 1] = row.transform:Find("Label").sceneObject:GetComponent("Text").text
            end
        end
    end
    return seen
end

local function shows(texts, wanted)
    for _, t in ipairs(texts) do
        if t:find(wanted, 1, true) == 1 then return true end
    end
    return false
end

-- A battle route in map coordinates (the army starts at the bottom), drawn where the battle camera shows it.
local ROUTE = { { 4.3, 1.3 }, { 5.3, 3.5 }, { 6.0, 5.0 }, { 7.0, 7.0 }, { 8.8, 9.0 }, { 8.8, 11.7 }, { 7.0, 15.0 }, { 4.0, 17.1 } }

local function routeOnScreen()
    local camera = SceneObject.Find("BattleCamera"):GetComponent("Camera")
    local points = {}
    for k = 1, #ROUTE - 1 do
        local a, b = ROUTE[k], ROUTE[k + 1]
        for s = 0, 3 do
            local t = s / 4
            local x, y = Player.worldToScreen(camera, Vector3.new(a[1] + (b[1] - a[1]) * t, 0, a[2] + (b[2] - a[2]) * t))
            points[#points + 1] = { x, y }
        end
    end
    local x, y = Player.worldToScreen(camera, Vector3.new(ROUTE[#ROUTE][1], 0, ROUTE[#ROUTE][2]))
    points[#points + 1] = { x, y }
    return points
end

local function circleOnScreen()
    local points, r = {}, Screen.width * 0.2
    for k = 0, 20 do
        local a = k / 20 * 2 * math.pi
        points[#points + 1] = { Screen.width / 2 + r * math.cos(a), Screen.height / 2 + r * math.sin(a) }
    end
    return points
end

-- Opens the language drop-down and taps its n-th item (from 0).
local function chooseLanguage(n, code)
    player:tap("MainMenu/Language")
    local list = player:find("MainMenu/Language/Dropdown List").transform
    local item
    for k = 0, list.childCount - 1 do
        local name = list:GetChild(k).sceneObject.name
        if name:find("Item " .. n .. ":", 1, true) == 1 then item = name end
    end
    check(item ~= nil, "the drop-down shows item " .. n)
    player:tap("MainMenu/Language/Dropdown List/" .. item)
    player:waitFor("language loaded: " .. code)
    player:step(2)
end

local function playRound()
    player:boot(Screen.width, Screen.height)
    check(player:said("profile: 0 stars, 0 coins"), "a new player starts with nothing")
    shot("menu")

    chooseLanguage(2, "arab")
    local title = player:find("MainMenu/Title"):GetComponent("Text")
    check(title.text ~= "Fernwick Demo" and title.alignment == 4, "the title is in Arabic: " .. title.text)
    shot("menu_arabic")
    chooseLanguage(0, "en")
    check(title.text == "Fernwick Demo", "the title is in English again: " .. title.text)

    player:tap("MainMenu/Levels")
    player:waitFor("level list: 200 levels")
    player:step(2)
    local x, y = player:screenPoint("LevelList/Levels")
    local drags = 0
    while not shows(visibleLevels(), "Level 150 ") do
        check(drags < 40, "the list reaches level 150; it shows " .. table.concat(visibleLevels(), ", "))
        local lift = Screen.height * 0.25
        local points = {}
        for s = 0, 6 do points[#points + 1] = { x, y - lift + lift * 2 * s / 6 } end
        player:drag(points)
        player:step(10)
        drags = drags + 1
    end
    player:say("level list: level 150 shown after " .. drags .. " drags")
    shot("levels_150")
    player:tap("LevelList/Back")
    player:waitFor("panel MainMenu shown")

    player:tap("MainMenu/Play")
    player:waitFor("battle: level 1 ")
    player:waitFor("grid scanned")
    player:step(5)
    player:drag(routeOnScreen())
    player:waitFor("the army marches")
    player:drag(circleOnScreen())
    player:waitFor("shield raised", 30)
    player:step(20)
    shot("battle")
    local marched = player.frames
    player:waitFor("every unit arrived", 3000)
    player:say(string.format("the army marched for %.1f s", (player.frames - marched) * Player.FRAME))
    player:waitFor("panel Result shown")

    player:tap("Result/Box/Double")
    player:waitFor("the video doubled the reward", 300)
    shot("result")
    player:tap("Result/Box/Buy")
    player:waitFor("OrvOnPaySuccess", 300)
    player:waitFor("panel Message shown")
    player:tap("Message/Box/OK")
    player:tap("Result/Box/Continue")
    player:waitFor("panel MainMenu shown")

    player:tap("MainMenu/Debug")
    player:waitFor("panel DebugPanel shown")
    player:tap("DebugPanel/Box/RaiseError")
    player:waitFor("deliberate script error")
    -- The error reporter sends what it holds every few seconds; the upload itself ends a little later.
    player:waitFor("End Send Error Report", 30 * 8)
    player:waitFor("Send Data Complete", 30 * 10)
    player:tap("DebugPanel/Box/Close")
    player:step(5)

    -- The debug panel's way to the post-processing tuning scene, and back to the game's menu.
    player:tap("MainMenu/Debug")
    player:waitFor("panel DebugPanel shown")
    shot("debug")
    player:tap("DebugPanel/Box/PostTuning")
    player:waitFor("state menu -> tuning")
    player:step(5)
    check(SceneObject.Find("TuningCanvas") ~= nil, "the tuning scene is loaded: " .. SceneManager.activeSceneName)
    player:say("post tuning: the scene " .. SceneManager.activeSceneName .. " is up")
    shot("post_tuning")
    player:tap("TuningBack/Back")
    player:waitFor("state nil -> menu", 600)
    player:step(5)
    shot("menu_again")
end

local function checkRestarted()
    player:boot(Screen.width, Screen.height)
    local profile = player:said("Fernwick: profile: ") or "no profile line"
    check(profile:find("profile: 3 stars, 70 coins, 100 gems", 1, true), "the progress survived: " .. profile)
    player:tap("MainMenu/Levels")
    player:waitFor("level list: 200 levels")
    player:step(2)
    local rows = visibleLevels()
    check(shows(rows, "Level 1 "), "the list starts at level 1: " .. table.concat(rows, ", "))
    shot("restarted")
end

if pass == "restarted" then checkRestarted() else playRound() end
player:say("round done after " .. player.frames .. " frames")
