-- The settings dialog: rendering quality and sound, stored in the prefs store as they change.
local Panels = require "Fernwick.UI.Panels"
local Settings = require "Fernwick.Settings"
local Texts = require "Fernwick.Texts"
local MessagePanel = require "Fernwick.UI.MessagePanel"

local SettingsPanel = {}

SettingsPanel.NAME = "SettingsPanel"

local function fillQualities(drop)
    drop:CleanOptions()
    drop:AddOptionStart()
    for _, key in ipairs(Settings.QUALITIES) do drop:AddOption(Texts.Get(key)) end
    drop:AddOptionFinish()
    drop:SetIndex(Settings.Quality())
end

function SettingsPanel.Show()
    local panel = Panels.Show(SettingsPanel.NAME, "Fernwick/Settings", Panels.LAYER.dialog)
    local quality = panel:Component("Box/Quality", "Game.UIDropDownBehaviour")
    panel:Localized(function() fillQualities(quality) end)
    quality:OnValueChanaged(function(index) Settings.SetQuality(index) end)

    local sound = panel:Component("Box/Sound", "Toggle")
    sound.isOn = Settings.Sound()
    panel:Component("Box/Sound", "Game.UIToggleBehaviour"):OnValueChanaged(function(on) Settings.SetSound(on) end)

    panel:OnClick("Box/Close", function(p)
        p:Close()
        MessagePanel.Show("message.saved")
    end)
    return panel
end

return SettingsPanel
