-- Clicks a button through fernhost.pointer: the input reaches the event system and is delivered in the
-- next frame, as a touch would be.
local function check(cond, what)
    if not cond then error("check failed: " .. what, 2) end
end

fernhost.screen(1000, 500)
local root = SceneObject.new("Canvas")
root:AddComponent("RectTransform")
root:AddComponent("Canvas")
local object = SceneObject.new("OK")
object:AddComponent("RectTransform").sizeDelta = Vector2.new(200, 100)  -- x 400..600, y 200..300 on screen
object.transform:SetParent(root.transform, false)
object:AddComponent("Image")
local button = object:AddComponent("Button")
local clicks = 0
button.onClick:AddListener(function() clicks = clicks + 1 end)

fernhost.pointer("down", 500, 250)
fernhost.pointer("up", 505, 245)
check(clicks == 0, "input waits for the next frame")
fernhost.step(0.02)
check(clicks == 1, "a press and a release over the button click it, got " .. clicks)
check(not EventSystem.current:IsPointerOverUI(0), "the touch is gone after its release")

fernhost.pointer("down", 500, 250, 3)
fernhost.step(0.02)
check(EventSystem.current:IsPointerOverUI(3), "a held touch is over the button")
fernhost.pointer("up", 900, 450, 3)
fernhost.step(0.02)
check(clicks == 1, "released elsewhere: no click")

fernhost.pointer("down", 500, 250)
fernhost.pointer("cancel", 0, 0)
fernhost.pointer("up", 500, 250)
fernhost.step(0.02)
check(clicks == 1, "a cancelled press does not click")

EventSystem.current.dragThreshold = 5
fernhost.pointer("down", 500, 250)
fernhost.pointer("move", 510, 250)
fernhost.pointer("up", 510, 250)
fernhost.step(0.02)
check(clicks == 2, "nothing drags here, so a moved press still clicks")

local ok, err = pcall(fernhost.pointer, "hover", 1, 2)
check(not ok and err:find('not "hover"'), "an unknown phase is an error: " .. tostring(err))
print("pointer ok")
