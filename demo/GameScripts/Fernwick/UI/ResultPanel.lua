-- The result of a won level: stars and coins, a rewarded video that doubles the coins (once) and the shop's
-- "Buy". The progress is saved when the panel opens; the video's bonus is saved when it is earned.
local Panels = require "Fernwick.UI.Panels"
local Profile = require "Fernwick.Profile"
local Texts = require "Fernwick.Texts"
local Log = require "Fernwick.Log"
local Shop = require "Fernwick.Shop"
local MessagePanel = require "Fernwick.UI.MessagePanel"

local ResultPanel = {}

ResultPanel.NAME = "Result"

-- result: { level, stars, coins }
function ResultPanel.Show(game, result)
    Profile.FinishLevel(result.level, result.stars, result.coins)
    local panel = Panels.Show(ResultPanel.NAME, "Fernwick/Result", Panels.LAYER.dialog)
    local coins = result.coins
    panel:SetText("Box/Stars", string.rep("★", result.stars) .. string.rep("☆", 3 - result.stars))
    panel:Localized(function() panel:SetText("Box/Reward", Texts.Get("result.reward", coins)) end)

    local double = panel:Find("Box/Double")
    double:SetActive(Game.DataConfigManager.Instance:GetConfigValue("double_reward_video"))
    panel:OnClick("Box/Double", function()
        double:SetActive(false)
        Shop.WatchVideo(function(rewarded)
            if not rewarded then
                MessagePanel.Show("message.nofill")
                return
            end
            Profile.AddCoins(result.coins)
            coins = coins * 2
            panel:SetText("Box/Reward", Texts.Get("result.reward", coins))
            Log.Step("result: the video doubled the reward to %d coins", coins)
        end)
    end)
    panel:OnClick("Box/Buy", function()
        Shop.Buy(function(ok)
            if ok then MessagePanel.Show("message.bought") end
        end)
    end)
    panel:OnClick("Box/Continue", function() game.Go("menu") end)
    Log.Step("result: level %d won with %d stars and %d coins", result.level, result.stars, result.coins)
    return panel
end

return ResultPanel
