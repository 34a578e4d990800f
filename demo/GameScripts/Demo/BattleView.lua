-- The demo's battle view: a touch pad over the screen that tells the script where it is pressed and released
-- and which of the demo's gesture templates (the bundle "gestures") a drawn stroke is, and a battle map where
-- a route is drawn from the base to a unit and follows the unit as it marches.

local BattleView = {}

local LogUitl = Game.LogUitl

BattleView.GESTURES = { "circle", "zigzag", "line" }
BattleView.MARCH_FRAMES = 10

local function loadGestures(gesture)
    local res = GameManager.Valied and GameManager.Instance.ResManager or nil
    if res == nil or IsNull(res) then return end
    res:LoadModelAB("gestures", function(ok, node)
        if not ok then
            LogUitl.LogWarning("BattleView: the gesture templates are not local")
            return
        end
        for _, name in ipairs(BattleView.GESTURES) do
            local asset = node:Load(name, "gesturetemplate")
            if asset then gesture:AddTemplate(asset) end
        end
        LogUitl.Log("BattleView: " .. gesture.TemplateCount .. " gesture templates")
    end)
end

local function march(map, unit)
    StartCoroutine(function()
        for _ = 1, BattleView.MARCH_FRAMES do
            unit.position = unit.position + Vector3.new(1, 0, 0.5)
            WaitForFrames(1)
        end
        local line = map.transform:Find("LineRenderRoot/line0")
        local p = line.sceneObject:GetComponent("LineRenderer"):GetPosition(1)
        BattleView.routeEnd = p
        LogUitl.Log(string.format("BattleView: the route follows the unit to (%g, %g, %g)", p.x, p.y, p.z))
    end)
end

function BattleView.Show()
    BattleView.strokes = {}
    local viewTemplate, mapTemplate = Resources.Load("BattleView"), Resources.Load("BattleMap")
    if viewTemplate == nil or mapTemplate == nil then
        -- An application folder without the demo's resources still runs the rest of the demo.
        LogUitl.LogWarning("BattleView: the battle view's templates are missing")
        return false
    end
    local view = SceneObject.Instantiate(viewTemplate)
    BattleView.view = view
    -- The battle lies under the panels: drawn and touched through the UI camera, below the panel canvases.
    local uiCamera = SceneObject.Find("UICamera")
    if uiCamera ~= nil then
        local canvas = view:GetComponent("Canvas")
        canvas.renderMode = RenderMode.ScreenSpaceCamera
        canvas.worldCamera = uiCamera:GetComponent("Camera")
    end
    local pad = view.transform:Find("Touch").sceneObject
    local touch = pad:GetComponent("TouchHandler")
    touch:AddMask("OnPointerDown")
    touch:AddMask("OnPointerUp")
    touch:RegistHandle(function(name, _, x, y)
        LogUitl.Log(string.format("BattleView: %s at (%g, %g)", name, x, y))
    end)
    local gesture = pad:GetComponent("TouchGesture")
    gesture:RegistHandle(function(id, score)
        BattleView.strokes[#BattleView.strokes + 1] = id
        LogUitl.Log(string.format("BattleView: stroke %q, score %.2f", id, score))
    end)
    BattleView.gesture = gesture
    loadGestures(gesture)

    local map = SceneObject.Instantiate(mapTemplate)
    BattleView.map = map
    local draw = map:GetComponent("DrawLineBehaviour")
    local base = map.transform:Find("Base")
    local unit = map.transform:Find("Unit")
    BattleView.route = draw:DrawTLine(base, Vector3.new(0, 0.1, 0), unit, Vector3.new(0, 0.1, 0), 0)
    BattleView.ring = draw:DrawTCircle(unit, Vector3.zero, 1.5, 1)
    march(map, unit)
    return true
end

return BattleView
