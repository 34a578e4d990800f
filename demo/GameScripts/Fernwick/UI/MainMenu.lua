-- The main menu: play the next level, the level list, settings, the language and the debug panel.
local Panels = require "Fernwick.UI.Panels"
local Profile = require "Fernwick.Profile"
local Texts = require "Fernwick.Texts"
local Log = require "Fernwick.Log"

local MainMenu = {}

MainMenu.NAME = "MainMenu"
-- The languages offered, in the menu's order, each named in its own language. The drop-down shows its texts
-- as they are, whatever the current language, so the Arabic name is written in its joined letter forms in
-- visual order (what the right-to-left text component makes of "العربية").
MainMenu.LANGUAGES = {
    { code = "en", name = "English" },
    { code = "fr", name = "Français" },
    { code = "arab", name = "ﺔﻴﺑﺮﻌﻟﺍ" },
}

local function bindLanguages(panel)
    local drop = panel:Component("Language", "Game.UIDropDownBehaviour")
    local manager = CxLanguage.CxLanguageManager.Instance
    local offered = {}
    for _, lang in ipairs(MainMenu.LANGUAGES) do
        for _, code in ipairs(manager:TextTypes()) do
            if code == lang.code then offered[#offered + 1] = lang end
        end
    end
    drop:CleanOptions()
    drop:AddOptionStart()
    local current = 0
    for i, lang in ipairs(offered) do
        drop:AddOption(lang.name)
        if lang.code == manager.curLangType then current = i - 1 end
    end
    drop:AddOptionFinish()
    drop:SetIndex(current)
    drop:OnValueChanaged(function(index)
        local lang = offered[index + 1]
        if lang == nil or lang.code == manager.curLangType then return end
        Log.Step("language: %s", lang.code)
        manager.curLangType = lang.code
    end)
end

-- game: the state machine, asked to change state by the buttons.
function MainMenu.Show(game)
    local panel = Panels.Show(MainMenu.NAME, "Fernwick/MainMenu", Panels.LAYER.menu)
    panel:Localized(function()
        panel:SetText("Progress", Texts.Get("menu.progress", Profile.TotalStars(), Profile.data.coins))
    end)
    panel:OnClick("Play", function() game.Go("battle", game.NextLevel()) end)
    panel:OnClick("Levels", function() game.Go("levels") end)
    panel:OnClick("Settings", function() require("Fernwick.UI.SettingsPanel").Show() end)
    panel:OnClick("Debug", function() require("Fernwick.UI.DebugPanel").Show(game) end)
    bindLanguages(panel)
    return panel
end

return MainMenu
