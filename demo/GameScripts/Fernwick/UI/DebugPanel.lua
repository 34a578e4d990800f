-- The debug panel of test builds: one button raises a script error on purpose, which the error reporter
-- sends to the crash-log server like any other; another opens the post-processing tuning scene.
local Panels = require "Fernwick.UI.Panels"
local Log = require "Fernwick.Log"

local DebugPanel = {}

DebugPanel.NAME = "DebugPanel"

function DebugPanel.Show(game)
    local panel = Panels.Show(DebugPanel.NAME, "Fernwick/Debug", Panels.LAYER.debug)
    panel:OnClick("Box/RaiseError", function()
        Log.Step("debug: raising a script error")
        error("Fernwick: deliberate script error from the debug panel")
    end)
    panel:OnClick("Box/PostTuning", function() game.Go("tuning") end)
    panel:OnClick("Box/Close", function(p) p:Close() end)
    return panel
end

return DebugPanel
