-- The player's settings in the prefs store: the rendering quality (0 low, 1 medium, 2 high) and the sound.
-- The language is kept by the language manager itself.
local Log = require "Fernwick.Log"

local Settings = {}

Settings.QUALITY_KEY = "fernwick.quality"
Settings.SOUND_KEY = "fernwick.sound"
Settings.QUALITIES = { "quality.low", "quality.medium", "quality.high" }
Settings.CAMERAS = { "Fernwick/BattleCamera_Low", "Fernwick/BattleCamera_Medium", "Fernwick/BattleCamera_High" }

function Settings.Quality()
    local q = Prefs.GetInt(Settings.QUALITY_KEY, 1)
    if q < 0 or q > 2 then q = 1 end
    return q
end

function Settings.SetQuality(q)
    Prefs.SetInt(Settings.QUALITY_KEY, q)
    Prefs.Save()
    Log.Step("settings: quality %d", q)
end

function Settings.Sound()
    return Prefs.GetInt(Settings.SOUND_KEY, 1) == 1
end

function Settings.SetSound(on)
    Prefs.SetInt(Settings.SOUND_KEY, on and 1 or 0)
    Prefs.Save()
    Log.Step("settings: sound %s", on and "on" or "off")
end

-- The camera template of the battle for the chosen quality: each carries the post-processing it can afford.
function Settings.BattleCamera()
    return Settings.CAMERAS[Settings.Quality() + 1]
end

return Settings
