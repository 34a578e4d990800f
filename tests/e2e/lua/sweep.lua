-- The binding sweep: every class the bindings register, every method and property called with wrong types,
-- nil, a wrong self, destroyed objects and huge values. Each call must either work or raise a Lua error;
-- a crash fails the run. Prints "sweep ok" and the number of calls.
fernhost.loadScene("Main")

-- Left out: calls that end or reshape the run itself rather than test a binding.
local skipped = {
    ["fernhost"] = true,
    ["Application.Quit"] = true,
    ["Game.ResourceManager.CleanGameData"] = true,
}

local calls = 0
local function try(fn, ...)
    calls = calls + 1
    pcall(fn, ...)
end

local holderCount = 0
local function newHolder()
    holderCount = holderCount + 1
    return SceneObject.new("sweep" .. holderCount)
end

-- What a script might pass where a binding expects something else.
local big = string.rep("x", 5000)
local function pack(...) return { n = select("#", ...), ... } end
local values = pack(nil, true, 0, -1, 1.5, 2 ^ 31, -2 ^ 31 - 1, 2 ^ 53, 1e308, -1e308, math.huge, -math.huge,
    0 / 0, "", "name", big, {}, { 1, 2, 3 }, function() end, coroutine.create(function() end),
    Color.new(1, 0, 0, 1), Vector3.new(1, 2, 3))
local liveObject = newHolder()
local deadObject = newHolder()
local deadTransform = deadObject.transform
SceneObject.DestroyImmediate(deadObject)
local objectValues = { liveObject, liveObject.transform, deadObject, deadTransform }

-- An instance of the class to use as self: a component on a fresh object, or what a constructor makes.
local function instanceOf(info, class)
    local name = info.name[1]
    if info.kind[1] == "object" then
        local ok, component = pcall(function() return newHolder():AddComponent(name) end)
        if ok and component ~= nil then return component end
    end
    if type(class) == "table" or type(class) == "userdata" then
        for _, args in ipairs({ {}, { 0, 0, 0, 0 }, { "sweep" }, { 1 } }) do
            local ok, made = pcall(function() return class.new(unpack(args)) end)
            if ok and made ~= nil then return made end
        end
    end
    return nil
end

local function classTable(name)
    local t = _G
    for part in name:gmatch("[^%.]+") do
        if type(t) ~= "table" and type(t) ~= "userdata" then return nil end
        local ok, nextValue = pcall(function() return t[part] end)
        if not ok then return nil end
        t = nextValue
    end
    return t
end

-- Every argument shape a method is tried with: nothing, each value alone, and a few runs of one value.
local function eachArgs(visit)
    visit()
    for i = 1, values.n do
        visit(values[i])
    end
    for _, v in ipairs(objectValues) do
        visit(v)
    end
    visit(nil, nil, nil)
    visit(1e308, 1e308, 1e308, 1e308)
    visit(-1, -1, -1, -1, -1)
    visit("name", "name", "name")
    visit(deadObject, deadObject)
    visit(big, 2 ^ 53, -1)
end

local function sweepClass(info)
    local name = info.name[1]
    if skipped[name] then return end
    local class = classTable(name)
    local self = instanceOf(info, class)
    local deadSelf = nil
    if info.kind[1] == "object" and self ~= nil then
        local ok, made = pcall(function() return newHolder():AddComponent(name) end)
        if ok and made ~= nil then
            deadSelf = made
            pcall(function() SceneObject.DestroyImmediate(made.sceneObject) end)
        end
    end
    local wrongSelves = { false, 1, "s", {}, Color.new(0, 0, 0, 0), liveObject, deadObject }

    for _, method in ipairs(info.methods) do
        if not skipped[name .. "." .. method] then
            local fn = self ~= nil and self[method] or (class and class[method])
            if type(fn) == "function" then
                if self ~= nil then eachArgs(function(...) try(fn, self, ...) end) end
                if deadSelf ~= nil then try(fn, deadSelf) try(fn, deadSelf, 1) end
                try(fn)
                for _, wrong in ipairs(wrongSelves) do
                    try(fn, wrong)
                    try(fn, wrong, "name", 1)
                end
            end
        end
    end
    for _, static in ipairs(info.statics) do
        if not skipped[name .. "." .. static] and class ~= nil then
            local ok, fn = pcall(function() return class[static] end)
            if ok and type(fn) == "function" then eachArgs(function(...) try(fn, ...) end) end
        end
    end
    for _, property in ipairs(info.properties) do
        for _, target in ipairs({ self or false, deadSelf or false }) do
            if target then
                try(function() return target[property] end)
                for i = 1, values.n do
                    try(function() target[property] = values[i] end)
                end
                for _, v in ipairs(objectValues) do
                    try(function() target[property] = v end)
                end
            end
        end
    end
    for _, property in ipairs(info.staticProperties) do
        if class ~= nil and not skipped[name .. "." .. property] then
            try(function() return class[property] end)
            for i = 1, values.n do
                try(function() class[property] = values[i] end)
            end
        end
    end
end

local classes = fernhost.classes()
for _, info in ipairs(classes) do
    sweepClass(info)
    -- The scene a class may have loaded swaps at the end of a frame; the sweep goes on in the new one.
    fernhost.step(0.02)
end
collectgarbage()
fernhost.step(0.02, 2)
print("sweep ok: " .. #classes .. " classes, " .. calls .. " calls")
