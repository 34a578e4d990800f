-- The demo game's main script. LuaManager runs it once the resources are ready; from here the scripts drive
-- the game. It shows the host services a game leans on first: values through the AMF3 codec, named handles
-- that the host calls, the saved game data, the time-stamped log and the error reporter.

GameMain = GameMain or {}

local LogUitl = Game.LogUitl
local DataManager = Game.DataManager

-- Saved data keys of the demo.
local KEY_LAUNCHES = 1
local KEY_LAST_GREETING = 2

-- Script errors (a failing frame listener, routine or wait condition, with its traceback) go to the crash-log
-- server through the error reporter, whose log line also shows them on the console.
function GameMain.ReportError(text)
    local reporter = CatchException.Instance
    if reporter then
        reporter:SendLuaError(tostring(text))
    else
        Debug.LogError(tostring(text))
    end
end
Runtime.ReportError = GameMain.ReportError

local function roundTrip(value)
    local bytes = Amf3.amf3_encode.Encode(value)
    local decoded = Amf3.amf3_decode.Decode(bytes)
    return decoded, #bytes
end

local function start()
    local data = DataManager.Instance
    GameMain.launches = data:IntValue(KEY_LAUNCHES) + 1
    data:SetIntData(KEY_LAUNCHES, GameMain.launches)
    data:Save()

    local profile, size = roundTrip({ name = "demo", level = 3, troops = { 10, 20, 30 } })
    GameMain.profile = profile
    LogUitl.Log("GameMain: profile of " .. size .. " AMF3 bytes, level " .. tostring(profile.level))

    -- The host calls this by name on the next frame; the reply is saved with the game data.
    LuaHandleHost.Instance:RegistLuaHandle("GameMain.Greet", function(who)
        GameMain.greeting = "hello " .. tostring(who)
        data:SetStringData(KEY_LAST_GREETING, GameMain.greeting)
        LogUitl.Log("GameMain: " .. GameMain.greeting)
    end)
    LuaHandleHost.Instance:Invoke("GameMain.Greet", "commander")

    -- The game itself (its menu, levels, battles and results) ships with the demo's scripts and resources; a
    -- build that leaves it out still runs.
    local found, Game = pcall(require, "Fernwick.Game")
    if found then
        GameMain.Game = Game
        Game.Start()
    else
        LogUitl.LogWarning("GameMain: no game scripts: " .. tostring(Game))
    end

    StartCoroutine(function()
        WaitForFrames(2)
        GameMain.ticked = true
        LogUitl.Log("GameMain: running")
    end)

    GameMain.DownloadPacks()
end

-- The optional packs that the start-up update left on the server come down in the background, one file at a
-- time, while the game runs. When everything is local the demo is done; a run started with the setting
-- FERNHOST_DEMO_EXIT_WHEN_DONE=1 (the main job, headless) then ends itself.
local function finish(how)
    if GameMain.done then return end
    GameMain.done = how
    LogUitl.Log("GameMain: done (" .. how .. ")")
    if os.getenv("FERNHOST_DEMO_EXIT_WHEN_DONE") == "1" then
        -- A few frames more, so the routines and handles started with the demo get their turn.
        StartCoroutine(function()
            WaitForFrames(5)
            Application.Quit()
        end)
    end
end

function GameMain.DownloadPacks()
    local res = GameManager.Valied and GameManager.Instance.ResManager or nil
    if res == nil or IsNull(res) then
        finish("no resource manager")
        return
    end
    GameMain.packs = {}
    res:StartDLNetResource(function(name, code, finished)
        if finished then
            finish("every pack is local")
        elseif code == 0 then
            LogUitl.Log("GameMain: downloading pack " .. name)
        elseif code == 1 then
            GameMain.packs[#GameMain.packs + 1] = name
            LogUitl.Log("GameMain: pack " .. name .. " stored, " .. res:GetDLState() .. "% of the packs")
        else
            LogUitl.LogWarning("GameMain: pack " .. name .. " failed, it is tried again")
        end
    end, 2)
    -- A manifest without optional packs never calls the listener.
    StartCoroutine(function()
        WaitForFrames(3)
        if res.ResourceFull then finish("no packs to download") end
    end)
end

function OnApplicationPause(paused)
    GameMain.paused = paused
end

function OnApplicationQuit()
    LuaHandleHost.Instance:UnRegistLuaHandle("GameMain.Greet")
    DataManager.Instance:Save()
    LogUitl.Log("GameMain: quit")
end

start()
