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

function Game.Go(name, arg)
    local target = states[name]
    if target == nil then error("Fernwick: no game state " .. tostring(name)) end
    local from = Game.state
    if from then states[from].exit() end
    Game.state = name
    Log.Step("state %s -> %s", tostring(from), name)
    target.enter(arg)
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
    -- Texts the scripts fill follow the language too.
    CxLanguage.CxLanguageManager.Instance:RegistLanguageHandle(function()
        Log.Step("language loaded: %s", CxLanguage.CxLanguageManager.Instance.curLangType)
        Panels.RefreshTexts()
    end)
    Game.Go("menu")
    -- The loading screen of the start-up stays until the game's own first screen is up.
    Panels.Close("GameLoadPanel")
    return true
end

return Game
