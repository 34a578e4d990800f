-- The way back from the post-processing tuning scene: one button in a corner, over the scene's own panel.
local Panels = require "Fernwick.UI.Panels"

local TuningBack = {}

TuningBack.NAME = "TuningBack"

-- onBack() when the button is pressed.
function TuningBack.Show(onBack)
    local panel = Panels.Show(TuningBack.NAME, "Fernwick/TuningBack", Panels.LAYER.debug)
    panel:OnClick("Back", function() onBack() end)
    return panel
end

return TuningBack
