-- The demo's panel: buttons, a toggle, a drop-down, a name field, a recycling list of troops, a rewarded video
-- and a purchase, shown through the panel manager. Every widget reports to the script through the panel's behaviour or its wrapper, and the
-- script writes down what it heard in DemoPanel.received, one line per event, so the demo can be driven by
-- scripted pointer input and checked.

local DemoPanel = {}

DemoPanel.NAME = "DemoPanel"
DemoPanel.TEMPLATE = "DemoPanel"
DemoPanel.LAYER = PanelConfig.E_PanelLayer.layer_Panel1
DemoPanel.TROOP_COUNT = 50
DemoPanel.SPEEDS = { "Slow", "Normal", "Fast" }

local LogUitl = Game.LogUitl

local function reset()
    DemoPanel.received = {}
    DemoPanel.filled = {}
    DemoPanel.panel = nil
    DemoPanel.behaviour = nil
    DemoPanel.list = nil
    DemoPanel.nameField = nil
    DemoPanel.attackRest = nil
    DemoPanel.hops = 0
end
reset()

local function note(...)
    local parts = {}
    for i = 1, select("#", ...) do parts[i] = tostring((select(i, ...))) end
    local line = table.concat(parts, " ")
    DemoPanel.received[#DemoPanel.received + 1] = line
    LogUitl.Log("DemoPanel: " .. line)
end

local function find(path)
    local t = DemoPanel.panel.transform:Find(path)
    return t and t.sceneObject
end

-- Rows are reused for other troops as the list scrolls, so a row's click asks the row which troop it shows
-- now. Each row object is bound once, the first time the list hands it out.
local boundRows = setmetatable({}, { __mode = "k" })

local function fillTroop(index, rt)
    DemoPanel.filled[#DemoPanel.filled + 1] = index
    local row = rt.sceneObject
    local label = row.transform:Find("Label")
    if label then label.sceneObject:GetComponent("Text").text = "Troop " .. (index + 1) end
    if not boundRows[row] then
        boundRows[row] = true
        local item = row:GetComponent("LoopScrollView.LoopScrollItem")
        DemoPanel.behaviour:ButtonSetClickByObj(row, function(panel)
            note("troop", item.m_dataIndex, panel.name)
        end)
    end
end

-- The attack button hops: up, a short hold, back to where it rests, and then it counts the attack as played.
-- A new hop first drops what is left of the one before, so the button always lands on its resting place.
DemoPanel.HOP = { height = 24, time = 0.1, hold = 0.1 }

local function hop(button)
    local item = button:GetComponent("Game.UIBaseItem") or button:AddComponent("Game.UIBaseItem")
    DemoPanel.attackRest = DemoPanel.attackRest or item.RT.anchoredPosition
    local rest, h = DemoPanel.attackRest, DemoPanel.HOP
    item:removeAllAction()
    local q = AcQueue.new()
    q:addAction(AcMoveTo.new(h.time, rest.x, rest.y + h.height, 0):SetEase(AcEase.EaseOutSine.new()))
    q:addAction(AcDelayTime.new(h.hold))
    q:addAction(AcMoveTo.new(h.time, rest.x, rest.y, 0):SetEase(AcEase.EaseInSine.new()))
    q:addAction(AcCallFuncOAction.new(function(target)
        DemoPanel.hops = DemoPanel.hops + 1
        DemoPanel.hopEndFrame = Time.frameCount
    end))
    item:runAction(q)
    DemoPanel.hopStartFrame = Time.frameCount
end

-- "Watch ad": a rewarded video through TopOn. The first press starts the SDK; each press loads an ad and shows
-- it once loaded. Every message the video sends is written down ("ad <message> [<arguments>]").
DemoPanel.AD = { appId = "demo_app", appKey = "demo_key", placement = "demo_reward" }

local function adLine(name, a1, a2)
    local parts = { "ad", name }
    if a1 ~= nil and a1 ~= "" then parts[#parts + 1] = a1 end
    if a2 ~= nil and a2 ~= "" then parts[#parts + 1] = a2 end
    return table.concat(parts, " ")
end

local function watchAd()
    local manager = TopOnManager.Instance
    local video = manager.RewardVideo
    video:SetLuaHandle(function(name, a1, a2)
        note(adLine(name, a1, a2))
        if name == "onRewardedVideoAdLoaded" then video:show() end
        if name == "onReward" then DemoPanel.rewards = (DemoPanel.rewards or 0) + 1 end
    end)
    if DemoPanel.adStarted then
        note("ad loading")
        video:Load()
        return
    end
    note("ad starting")
    manager:InitManager(false, DemoPanel.AD.appId, DemoPanel.AD.appKey, DemoPanel.AD.placement, function(ok, msg)
        if msg then note("ad sdk", ok, msg) else note("ad sdk", ok) end
        if not ok then return end
        DemoPanel.adStarted = true
        note("ad loading")
        video:Load()
    end)
end

-- "Buy": a purchase on the payment platform; its result comes back through the payment listener, one event
-- per frame ("pay <event> <order>").
DemoPanel.PRODUCT = "demo_gems_100"

local function bindPayments()
    OrvPaymentListener.GetInstance():SetOrvPaymentListenerHandler(function(evName, orderId, arg)
        -- Handlers are read at call time, so a panel shown again keeps hearing its purchases.
        if DemoPanel.onPay then DemoPanel.onPay(evName, orderId, arg) end
    end)
    DemoPanel.onPay = function(evName, orderId) note("pay", evName, orderId) end
end

local function buy()
    local order = OrvBridge.native_callPay(DemoPanel.PRODUCT, "")
    note("buy", DemoPanel.PRODUCT, order)
end

local function bindButtons(ui)
    -- A slow handle: a second press within a second of the first is dropped, as for a costly action.
    ui:ButtonSetClick("Attack", function(panel)
        note("attack", panel.name)
        hop(find("Attack"))
    end, false)
    -- Retreating works once; the button says nothing afterwards.
    ui:ButtonSetOneClick("Retreat", function() note("retreat") end)
    ui:ButtonSetClick("Submit", function()
        local field = DemoPanel.nameField
        if field and field.isFocused then
            field:DeactivateInputField()
        else
            note("submit without a name")
        end
    end)
    ui:ButtonSetClick("Close", function() DemoPanel.Close() end)
    ui:InPutSetEndEdit("Name", function(text) note("name", text) end)
    ui:ButtonSetClick("WatchAd", watchAd)
    ui:ButtonSetClick("Buy", buy)
end

local function bindChoices()
    local sound = find("Sound"):GetComponent("Game.UIToggleBehaviour")
    sound:OnValueChanaged(function(on) note("sound", on) end)

    local speed = find("Speed"):GetComponent("Game.UIDropDownBehaviour")
    speed:CleanOptions()
    speed:AddOptionStart()
    for _, name in ipairs(DemoPanel.SPEEDS) do speed:AddOption(name) end
    speed:AddOptionFinish()
    speed:SetIndex(1)
    speed:OnValueChanaged(function(index) note("speed", index, DemoPanel.SPEEDS[index + 1]) end)
    speed:SetPointerDown(function() note("speed pressed") end)
end

-- Shows the panel on its layer (replacing one shown before) and binds every widget. The panel's scene object,
-- or nil when the template is not there.
function DemoPanel.Show()
    local pfb = Resources.Load(DemoPanel.TEMPLATE)
    if pfb == nil then
        LogUitl.LogWarning("DemoPanel: no template '" .. DemoPanel.TEMPLATE .. "', nothing shown")
        return nil
    end
    local manager = Game.PanelManager.Instance
    if manager == nil then return nil end
    reset()
    local panel = manager:ShowPanel_PFB(pfb, DemoPanel.LAYER, DemoPanel.NAME)
    if panel == nil then return nil end
    DemoPanel.panel = panel
    DemoPanel.behaviour = panel:GetComponent("PanelBehaviour")
    DemoPanel.nameField = find("Name"):GetComponent("InputField")

    bindButtons(DemoPanel.behaviour)
    bindChoices()
    bindPayments()
    DemoPanel.list = find("Troops"):GetComponent("LoopScrollView.LoopScroll")
    DemoPanel.list:InitList(DemoPanel.TROOP_COUNT, fillTroop)
    note("shown", panel.name)
    return panel
end

function DemoPanel.IsShown()
    return Game.PanelManager.IsValied and Game.PanelManager.Instance:IsPanelShow(DemoPanel.NAME)
end

-- Takes the panel away; it is destroyed at the end of the frame, with its bindings.
function DemoPanel.Close()
    if not DemoPanel.IsShown() then return end
    note("closed")
    Game.PanelManager.Instance:RemovePanel(DemoPanel.NAME)
    DemoPanel.panel = nil
    DemoPanel.list = nil
    DemoPanel.nameField = nil
end

return DemoPanel
