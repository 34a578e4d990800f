-- Plays the demo panel's "Watch ad" and "Buy" flows by scripted taps, against the simulated SDKs, and checks
-- what the panel's script wrote down, frame by frame: nothing arrives inside the press that caused it.
local function check(cond, what)
    if not cond then error("check failed: " .. what, 2) end
end

fernhost.screen(1080, 1920)
local DemoPanel = require("Demo.DemoPanel")
check(DemoPanel.Show() ~= nil, "the panel shows")
fernhost.step(0.02)

local function take()
    local heard = table.concat(DemoPanel.received, "|")
    DemoPanel.received = {}
    return heard
end
-- A tap at a point given in panel units from the screen's centre (y up), seen on the next frame.
local function tap(x, y)
    fernhost.pointer("down", 540 + x, 960 - y)
    fernhost.pointer("up", 540 + x, 960 - y)
    fernhost.step(0.02)
end
local function frames(n)
    local seen = {}
    for i = 1, n do
        fernhost.step(0.02)
        seen[#seen + 1] = take()
    end
    return table.concat(seen, "/")
end
take()

-- Watch ad: the SDK starts, an ad loads and is shown, it plays to its end and pays its reward.
tap(-250, 0)
local h0 = take()
check(h0 == "ad starting", "the press only starts the SDK: " .. h0)
local heard = frames(10)
-- Frame by frame: the SDK's start-up answer (and the load it asks for), the fill two frames later (and the
-- show it asks for), the start, three frames of video, then its end, the reward and the close.
check(heard == "ad sdk true|ad loading//ad onRewardedVideoAdLoaded/ad onRewardedVideoAdPlayStart///" ..
      "ad onRewardedVideoAdPlayEnd|ad onReward|ad onRewardedVideoAdPlayClosed 1///", "watch ad: " .. heard)
check(DemoPanel.rewards == 1, "one reward")

-- A second press with a skipped video: no reward, closed with 0.
fernhost.sdk.queue("topon", "show", { result = "skip" })
tap(-250, 0)
check(take() == "ad loading", "a started SDK loads at once")
heard = frames(8)
check(heard == "/ad onRewardedVideoAdLoaded/ad onRewardedVideoAdPlayStart///ad onRewardedVideoAdPlayClosed 0//",
      "skipped ad: " .. heard)
check(DemoPanel.rewards == 1, "no reward for a skipped video")

-- A load without fill, then a fill on the retry.
fernhost.sdk.queue("topon", "load", { result = "fail", code = "2001", message = "no fill" })
tap(-250, 0)
heard = take() .. "/" .. frames(3)
check(heard == "ad loading//ad onRewardedVideoAdLoadFail 2001 no fill/", "no fill: " .. heard)
tap(-250, 0)
heard = take() .. "/" .. frames(8)
check(heard:find("^ad loading//ad onRewardedVideoAdLoaded/ad onRewardedVideoAdPlayStart/") and DemoPanel.rewards == 2,
      "the retry fills and pays: " .. heard)

-- Buy: the payment platform answers on a later frame through the payment listener.
tap(250, 0)
local bought = take()
check(bought == "buy demo_gems_100 sim-order-1", "the purchase starts with its order id: " .. bought)
heard = frames(4)
check(heard == "//pay OrvOnPaySuccess sim-order-1/", "bought: " .. heard)

-- An aborted purchase, then two results that arrive in one frame reach the script in two frames.
fernhost.sdk.queue("payment", "pay", { result = "abort" })
tap(250, 0)
check(take() == "buy demo_gems_100 sim-order-2", "second purchase")
heard = frames(4)
check(heard == "//pay OrvOnPayAbort sim-order-2/", "aborted: " .. heard)
fernhost.sdk.emit("payment", "result", { result = "pending", order = "late-1" })
fernhost.sdk.emit("payment", "result", { result = "failure", order = "late-2" })
heard = frames(4)
check(heard == "/pay OrvOnPayPending late-1/pay OrvOnPayFailure late-2/", "one per frame: " .. heard)

local purchases = fernhost.sdk.purchases()
check(#purchases == 2 and purchases[2].product == "demo_gems_100", "two purchases made")
-- Reachability follows the device, here set by the script.
check(Reachability.isInternetConnected() and Reachability.isWifiConnected(), "the desktop default is wifi")
fernhost.sdk.network("cellular")
check(Reachability.isCellularConnected() and not Reachability.isWifiConnected(), "cellular")
fernhost.sdk.network("none")
check(not Reachability.isInternetConnected(), "no network")
local ok, err = pcall(fernhost.sdk.network, "carrier pigeon")
check(not ok and err:find("not \"carrier pigeon\"", 1, true), "an unknown network is an error: " .. tostring(err))
check(not fernhost.sdk.queue("topon", "show", { result = "explode" }), "an unknown outcome is refused")

-- The script's lines went to the log as well, in the order they were written.
local logged = {}
for _, e in ipairs(fernhost.logs()) do
    local line = e.text:match("DemoPanel: (.*)$")
    if line and (line:find("^ad ") or line:find("^pay ") or line:find("^buy ")) then logged[#logged + 1] = line end
end
local sequence = table.concat(logged, "|")
check(sequence:find("ad onReward|ad onRewardedVideoAdPlayClosed 1|", 1, true) and
      sequence:find("buy demo_gems_100 sim-order-1|pay OrvOnPaySuccess sim-order-1|", 1, true),
      "the log holds the sequence: " .. sequence)
print("demo sdk ok")
