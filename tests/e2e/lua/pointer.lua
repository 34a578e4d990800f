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

-- Only the front-most element takes the press: a later sibling over the button hides it.
local cover = SceneObject.new("Cover")
cover:AddComponent("RectTransform").sizeDelta = Vector2.new(100, 100)  -- x 450..550
cover.transform:SetParent(root.transform, false)
cover:AddComponent("Image")
local covered = 0
cover:AddComponent("Button").onClick:AddListener(function() covered = covered + 1 end)
fernhost.pointer("down", 500, 250)
fernhost.pointer("up", 500, 250)
fernhost.pointer("down", 420, 250)
fernhost.pointer("up", 420, 250)
fernhost.step(0.02)
check(covered == 1 and clicks == 3, "the cover took the press over it, the button the one beside it: " ..
      covered .. ", " .. clicks)
SceneObject.Destroy(cover)
fernhost.step(0.02)

-- In a scroll view the button keeps its click under the drag threshold; past it the view drags instead.
local view = SceneObject.new("View")
view:AddComponent("RectTransform").sizeDelta = Vector2.new(100, 100)  -- x 150..250, y 200..300
view.transform:SetParent(root.transform, false)
view.transform.anchoredPosition = Vector2.new(-300, 0)
view:AddComponent("Image")
local scroll = view:AddComponent("ScrollRect")
local content = SceneObject.new("Content")
local contentRect = content:AddComponent("RectTransform")
content.transform:SetParent(view.transform, false)
contentRect.sizeDelta = Vector2.new(100, 300)
contentRect.anchorMin = Vector2.new(0.5, 1)
contentRect.anchorMax = Vector2.new(0.5, 1)
contentRect.pivot = Vector2.new(0.5, 1)
contentRect.anchoredPosition = Vector2.new(0, 0)
scroll.content = contentRect
scroll.horizontal = false
scroll.movementType = ScrollMovementType.Clamped
local item = SceneObject.new("Item")
item:AddComponent("RectTransform").sizeDelta = Vector2.new(100, 100)
item.transform:SetParent(content.transform, false)
item.transform.anchoredPosition = Vector2.new(0, 100)
item:AddComponent("Image")
local itemClicks = 0
item:AddComponent("Button").onClick:AddListener(function() itemClicks = itemClicks + 1 end)
EventSystem.current.dragThreshold = 10
fernhost.pointer("down", 200, 250)
fernhost.pointer("move", 200, 258)
fernhost.pointer("up", 200, 258)
fernhost.step(0.02)
check(itemClicks == 1, "8 pixels stay under the threshold: a click")
check(contentRect.anchoredPosition.y == 0, "and no scroll")
fernhost.pointer("down", 200, 250)
fernhost.step(0.02)
fernhost.pointer("move", 200, 270)
fernhost.step(0.02)
fernhost.pointer("move", 200, 290)
fernhost.step(0.02)
fernhost.pointer("up", 200, 290)
fernhost.step(0.02)
check(itemClicks == 1, "20 pixels are a drag, not a click")
check(contentRect.anchoredPosition.y == 20, "the view scrolled from where the drag began: " ..
      contentRect.anchoredPosition.y)

local ok, err = pcall(fernhost.pointer, "hover", 1, 2)
check(not ok and err:find('not "hover"'), "an unknown phase is an error: " .. tostring(err))
print("pointer ok")
