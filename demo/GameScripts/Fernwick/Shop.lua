-- Rewarded videos (TopOn) and purchases (the payment platform). Answers arrive on later frames, as the
-- vendors' callbacks do; each call hands its answer to the function it was given.
local Profile = require "Fernwick.Profile"
local Log = require "Fernwick.Log"

local Shop = {}

Shop.AD = { appId = "fernwick_app", appKey = "fernwick_key", placement = "fernwick_double_reward" }
Shop.PRODUCT = "fernwick_gems_100"
Shop.GEMS = 100

local pendingVideo, pendingPurchase

local function loadVideo()
    local video = TopOnManager.Instance.RewardVideo
    video:SetLuaHandle(function(name)
        if pendingVideo == nil then return end
        if name == "onRewardedVideoAdLoaded" then
            video:show()
        elseif name == "onReward" then
            pendingVideo.rewarded = true
        elseif name == "onRewardedVideoAdPlayClosed" or name == "onRewardedVideoAdLoadFail"
            or name == "onRewardedVideoAdPlayFail" then
            local done = pendingVideo
            pendingVideo = nil
            Log.Step("video: %s", done.rewarded and "watched, rewarded" or name)
            done.callback(done.rewarded)
        end
    end)
    video:Load()
end

function Shop.WatchVideo(callback)
    if pendingVideo then return end
    pendingVideo = { callback = callback, rewarded = false }
    Log.Step("video: requested")
    if Shop.adStarted then
        loadVideo()
        return
    end
    TopOnManager.Instance:InitManager(false, Shop.AD.appId, Shop.AD.appKey, Shop.AD.placement, function(ok)
        if not ok then
            local done = pendingVideo
            pendingVideo = nil
            done.callback(false)
            return
        end
        Shop.adStarted = true
        loadVideo()
    end)
end

function Shop.Start()
    OrvPaymentListener.GetInstance():SetOrvPaymentListenerHandler(function(event, orderId)
        if pendingPurchase == nil or orderId ~= pendingPurchase.order then return end
        local done = pendingPurchase
        pendingPurchase = nil
        local ok = event == "OrvOnPaySuccess"
        if ok then Profile.AddGems(Shop.GEMS) end
        Log.Step("purchase %s: %s", orderId, event)
        done.callback(ok)
    end)
end

function Shop.Buy(callback)
    if pendingPurchase then return end
    local order = OrvBridge.native_callPay(Shop.PRODUCT, "")
    pendingPurchase = { order = order, callback = callback }
    Log.Step("purchase %s of %s started", tostring(order), Shop.PRODUCT)
end

return Shop
