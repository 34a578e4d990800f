-- The game's state machine: the main menu, the level list, a battle and its result. Each state shows what
-- it needs on enter and takes it away on exit; Go() moves from one to the next.
local Log = require "Fernwick.Log"
local Panels = require "Fernwick.UI.Panels"
local Profile = require "Fernwick.Profile"
local Levels = require "Fernwick.Levels"
local Shop = require "Fernwick.Shop"

local Game = {}

local states = {}

states.menu = {
    enter = function() require("Fernwick.UI.MainMenu").Show(Game) end,
    exit = function() Panels.Close("MainMenu") end,
}

states.levels = {
    enter = function() require("Fernwick.UI.LevelList").Show(Game) end,
    exit = function() Panels.Close("LevelList") end,
}

states.battle = {
    enter = function(level)
        local info = Levels.Get(level)
        if info == nil then
            -- The level table comes with the data configuration; without it there is nothing to play yet.
            Log.Warning("no level %s in the level table", tostring(level))
            require("Fernwick.UI.MessagePanel").Show("message.nolevels", function() Game.Go("menu") end)
            return
        end
        require("Fernwick.Battle").Start(info, function(result) Game.Go("result", result) end)
    end,
    exit = function() require("Fernwick.Battle").Stop() end,
}

states.result = {
    enter = function(result) require("Fernwick.UI.ResultPanel").Show(Game, result) end,
    exit = function() Panels.Close("Result") end,
}

-- The post-processing tuning scene (debug builds), in place of the game's start scene. Going back loads the
-- start scene again; its start-up reloads the language and puts up the loading screen (the game itself keeps
-- running), after which the game closes that screen and shows its menu.
Game.START_SCENE = "Main"
Game.languageLoads = 0

local function backFromTuning()
    Game.Leave()
    local loads = Game.languageLoads
    SceneManager.LoadScene(Game.START_SCENE)
    StartCoroutine(function()
        while SceneManager.activeSceneName ~= Game.START_SCENE or Game.languageLoads == loads do
            WaitForFrames(1)
        end
        WaitForFrames(1)
        Panels.Close("GameLoadPanel")
        Game.Go("menu")
    end)
end

states.tuning = {
    enter = function()
        Panels.Close("DebugPanel")
        require("Fernwick.UI.TuningBack").Show(backFromTuning)
        require("Demo.PostTuning").Open()
    end,
    exit = function() Panels.Close("TuningBack") end,
}

function Game.Go(name, arg)
    local target = states[name]
    if target == nil then error("Fernwick: no game state " .. tostring(name)) end
    local from = Game.state
    if from then states[from].exit() end
    Game.state = name
    Log.Step("state %s -> %s", tostring(from), name)
    target.enter(arg)
end

-- Leaves the current state for none (the game starts again with Start).
function Game.Leave()
    local from = Game.state
    if from == nil then return end
    Game.state = nil
    states[from].exit()
    Log.Step("state %s -> nil", from)
end

-- The first level without three stars.
function Game.NextLevel()
    Levels.Read()
    for n = 1, Levels.count do
        if Profile.Stars(n) < 3 then return n end
    end
    return 1
end

-- False when the application folder lacks the game's resources (a build of the host's own tests, say).
function Game.Start()
    if Resources.Load("Fernwick/MainMenu") == nil then
        Log.Warning("the game's panels are not in this application; the game does not start")
        return false
    end
    Profile.Load()
    Shop.Start()
    -- Texts the scripts fill follow the language too (once: the start scene may load again).
    if not Game.languageHooked then
        Game.languageHooked = true
        CxLanguage.CxLanguageManager.Instance:RegistLanguageHandle(function()
            Game.languageLoads = Game.languageLoads + 1
            Log.Step("language loaded: %s", CxLanguage.CxLanguageManager.Instance.curLangType)
            Panels.RefreshTexts()
        end)
    end
    Game.Leave()
    Game.Go("menu")
    -- The loading screen of the start-up stays until the game's own first screen is up.
    Panels.Close("GameLoadPanel")
    return true
end

return Game
