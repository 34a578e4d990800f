-- One line per step of the game, with the game's prefix, so a console or a log reader can follow a round.
local LogUitl = Game.LogUitl

local Log = {}

function Log.Step(fmt, ...)
    LogUitl.Log("Fernwick: " .. string.format(fmt, ...))
end

function Log.Warning(fmt, ...)
    LogUitl.LogWarning("Fernwick: " .. string.format(fmt, ...))
end

return Log
