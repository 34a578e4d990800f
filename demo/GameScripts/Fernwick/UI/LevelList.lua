-- The level list: every level of the level table in a recycling list, with the stars the player earned.
-- Rows are reused for other levels as the list scrolls, so a row's click asks the row which level it shows.
local Panels = require "Fernwick.UI.Panels"
local Levels = require "Fernwick.Levels"
local Profile = require "Fernwick.Profile"
local Texts = require "Fernwick.Texts"
local Log = require "Fernwick.Log"

local LevelList = {}

LevelList.NAME = "LevelList"

local function starText(n)
    return string.rep("★", n) .. string.rep("☆", 3 - n)
end

function LevelList.Show(game)
    local panel = Panels.Show(LevelList.NAME, "Fernwick/LevelList", Panels.LAYER.list)
    local count = Levels.Read()
    local bound = setmetatable({}, { __mode = "k" })
    local shown = {}

    local function fill(index, rt)
        local row = rt.sceneObject
        local level = Levels.Get(index + 1)
        shown[row] = level
        row.transform:Find("Label").sceneObject:GetComponent("Text").text =
            Texts.Get("levels.row", level.number) .. "  " .. level.title
        row.transform:Find("Stars").sceneObject:GetComponent("Text").text = starText(Profile.Stars(level.number))
        if not bound[row] then
            bound[row] = true
            panel.behaviour:ButtonSetClickByObj(row, function()
                local chosen = shown[row]
                if chosen then game.Go("battle", chosen.number) end
            end)
        end
    end

    local list = panel:Component("Levels", "LoopScrollView.LoopScroll")
    list:InitList(count, fill)
    panel:Localized(function() list:InitList(count, fill) end)
    panel:OnClick("Back", function() game.Go("menu") end)
    Log.Step("level list: %d levels", count)
    return panel
end

return LevelList
