-- Draws a canvas on the headless gl device (run with --render gl) and writes what it drew to the file named
-- by the first argument; with the null device the screenshot is refused with an error.
local function check(cond, what)
    if not cond then error("check failed: " .. what, 2) end
end

local file = arg[1]
fernhost.screen(64, 48)
local root = SceneObject.new("Canvas")
root:AddComponent("RectTransform")
root:AddComponent("Canvas")
local image = SceneObject.new("Red")
image:AddComponent("RectTransform").sizeDelta = Vector2.new(32, 24)
image.transform:SetParent(root.transform, false)
image:AddComponent("Image").color = Color.new(1, 0, 0, 1)
fernhost.step(0.02)

if arg[2] == "null" then
    local ok, err = pcall(fernhost.screenshot, file)
    check(not ok and err:find("nothing is drawn on the null device"), "refused on null: " .. tostring(err))
    check(fernhost.drawCalls() == 0, "the null device makes no draw calls")
    print("screenshot refused")
    return
end
if SystemInfo.graphicsDeviceName ~= "gl" then
    -- fernhost logged why the gl device could not start and went on with the null device.
    print("screenshot ok (skipped: no EGL device on this machine)")
    return
end
check(fernhost.drawCalls() == 1, "one image, one call: " .. fernhost.drawCalls())
fernhost.screenshot(file)
local f = io.open(file, "rb")
check(f ~= nil, "the screenshot exists")
check(f:read(8) == "\137PNG\r\n\26\n", "it is a PNG file")
f:close()
print("screenshot ok")
