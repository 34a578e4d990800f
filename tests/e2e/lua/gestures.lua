-- Recognises strokes drawn with scripted pointer input on a touch pad against the demo's gesture templates:
-- the script state of --exec carries the gesture classes under fernhost, as a template-authoring tool needs.
-- arg[1]: the folder of the demo's gesture templates (*.gesture.json).
local function check(cond, what)
    if not cond then error("check failed: " .. what, 2) end
end

local templates = {}
for _, name in ipairs({"circle", "zigzag", "line"}) do
    local file = assert(io.open(arg[1] .. "/" .. name .. ".gesture.json", "rb"))
    templates[#templates + 1] = fernhost.GestureTemplate.FromJson(file:read("*a"))
    file:close()
    check(templates[#templates].PointCount == 32, name .. " is finished into 32 points")
end
local recognizer = fernhost.GestureRecognizer.new(templates, 3.5)

fernhost.screen(1080, 1920)
local root = SceneObject.new("Canvas")
root:AddComponent("RectTransform")
root:AddComponent("Canvas")
local view = SceneObject.new("BattleView")
view:AddComponent("RectTransform").sizeDelta = Vector2.new(1080, 1920)
view.transform:SetParent(root.transform, false)
view:AddComponent("Image")
local pad = view:AddComponent("TouchHandler")
local gesture = fernhost.Gesture.new()
local results = {}
check(pad:RegistHandle(function(name, e, x, y)
    local p = Vector2.new(x, y)
    if name == "OnPointerDown" then gesture:OnBegin(p)
    elseif name == "OnDrag" then gesture:AddPoint(p)
    elseif name == "OnPointerUp" then
        gesture:OnEnd(p)
        local found = recognizer:Recognize(gesture)
        results[#results + 1] = found and found.TemplateID or "none"
    end
end), "the handler is registered")
check(not pad:RegistHandle(function() end), "a second handler is refused")
for _, n in ipairs({"OnPointerDown", "OnDrag", "OnPointerUp"}) do pad:AddMask(n) end

local function draw(points)
    fernhost.pointer("down", points[1][1], points[1][2])
    fernhost.step(0.02)
    for i = 2, #points do
        fernhost.pointer("move", points[i][1], points[i][2])
        fernhost.step(0.02)
    end
    fernhost.pointer("up", points[#points][1], points[#points][2])
    fernhost.step(0.02)
end

local ring = {}
for k = 0, 24 do
    local a = k / 24 * 2 * math.pi + 0.05
    ring[#ring + 1] = {540 + 300 * math.sin(a), 960 + 300 * math.cos(a)}
end
draw(ring)
draw({{100, 500}, {250, 650}, {400, 500}, {550, 650}, {700, 500}})
draw({{100, 900}, {400, 905}, {700, 910}, {1000, 915}})
draw({{300, 300}, {300, 300}})
check(table.concat(results, ",") == "circle,zigzag,line,none", "recognised: " .. table.concat(results, ","))
check(gesture:ArmyPointsCount() == 1, "a stroke of no length has only its first army point")
print("gestures " .. table.concat(results, ","))
