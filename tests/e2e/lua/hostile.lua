-- Scripts that misuse the host on purpose. Each misuse must end in a Lua error (or do nothing), never in a
-- crash of the process; the run prints "hostile ok" when every check held.
local function check(cond, what)
    if not cond then error("check failed: " .. what, 2) end
end
local function fails(fn, pattern, what)
    local ok, err = pcall(fn)
    check(not ok, what .. " raises")
    check(tostring(err):find(pattern, 1, true), what .. ": '" .. tostring(err) .. "' names '" .. pattern .. "'")
end

fernhost.loadScene("Main")

-- A finaliser called by hand: with anything, on a live object, twice.
local objectMeta = getmetatable(SceneObject.new("g"))
check(pcall(objectMeta.__gc, {}), "__gc of a table does nothing")
check(pcall(objectMeta.__gc), "__gc of nothing does nothing")
check(pcall(objectMeta.__gc, Color.new(1, 0, 0, 1)), "__gc of a colour does nothing")
local live = SceneObject.new("live")
objectMeta.__gc(live)
objectMeta.__gc(live)
fails(function() return live.name end, "finalised object", "an object whose box was finalised by hand")
fails(function() live:SetActive(false) end, "finalised object", "a method of a finalised box")
check(IsNull(live), "a finalised box reads as null")
collectgarbage()
collectgarbage()

-- Host objects and values keep their metatables (a swapped one would leave the box unfinalised), and a
-- userdata given another class's metatable is not taken for that class.
local colour = Color.new(1, 0, 0, 1)
fails(function() debug.setmetatable(colour, objectMeta) end, "cannot be changed", "a colour given an object's metatable")
local object = SceneObject.new("o")
fails(function() debug.setmetatable(object, getmetatable(Color.new(0, 0, 0, 0))) end, "cannot be changed",
    "an object given a colour's metatable")
check(object.name == "o" and colour.r == 1, "both still work")
local plain = {}
debug.setmetatable(plain, { __index = { x = 1 } })
check(plain.x == 1, "other values still get their metatables from the library's function")
if newproxy then
    local proxy = newproxy(true)
    debug.setmetatable(proxy, objectMeta)
    fails(function() return proxy.name end, "expected, got userdata", "a foreign userdata with an object's metatable")
end

-- A handle that destroys its own host object and then raises: the frame loop logs it without touching
-- what was destroyed.
local go = SceneObject.new("h")
local h = go:AddComponent("LuaHandleHost")
h:RegistLuaHandle("a", function()
    SceneObject.DestroyImmediate(go)
    error("x")
end)
h:Invoke("a", "1")
fernhost.step(0.02, 3)

-- An action callback that reloads the whole scene while the item is starting it.
local holder = SceneObject.new("item")
local item = holder:AddComponent("Game.UIBaseItem")
item:runAction(AcCallFuncOAction.new(function() fernhost.loadScene("Main") end))
fernhost.step(0.02, 2)

-- Recursion through the host ends in a Lua error at the depth limit, not in a stack overflow.
local host = LuaHandleHost.Instance
local depth = 0
host:RegistLuaHandle("again", function()
    depth = depth + 1
    host:InvokeImmediately("again", "x")
end)
fails(function() host:InvokeImmediately("again", "x") end, "host call depth limit", "a handle invoking itself")
check(depth > 10, "the recursion ran a while before the limit (" .. depth .. ")")
-- The count is back to zero: ordinary calls work again.
host:RegistLuaHandle("once", function() depth = -1 end)
host:InvokeImmediately("once", "x")
check(depth == -1, "host calls work after the limit was hit")

print("hostile ok")
