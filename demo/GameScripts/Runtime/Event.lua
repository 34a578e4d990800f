-- Listener lists for frame events. Adding or removing while the event dispatches is safe: a listener added
-- during a dispatch is first called by the next one, a listener removed during a dispatch is not called again.
-- A failing listener is reported and the others still run.
Event = {}
Event.__index = Event

function Event.new(name)
    return setmetatable({ name = name or "Event", listeners = {}, dispatching = 0, dirty = false }, Event)
end

local function find(self, fn, obj)
    for i, entry in ipairs(self.listeners) do
        if not entry.removed and entry.fn == fn and entry.obj == obj then return i end
    end
end

-- Add(fn) calls fn(...); Add(fn, obj) calls fn(obj, ...). Adding the same pair twice adds it once.
function Event:Add(fn, obj)
    assert(type(fn) == "function", "Event:Add expects a function")
    if find(self, fn, obj) then return end
    self.listeners[#self.listeners + 1] = { fn = fn, obj = obj }
end

function Event:Remove(fn, obj)
    local i = find(self, fn, obj)
    if not i then return end
    if self.dispatching > 0 then
        self.listeners[i].removed = true
        self.dirty = true
    else
        table.remove(self.listeners, i)
    end
end

function Event:Count()
    local n = 0
    for _, entry in ipairs(self.listeners) do
        if not entry.removed then n = n + 1 end
    end
    return n
end

function Event:Clear()
    for _, entry in ipairs(self.listeners) do entry.removed = true end
    self.dirty = true
    if self.dispatching == 0 then self.listeners = {} self.dirty = false end
end

local traceback = debug.traceback
local unpack = unpack or table.unpack

-- xpcall with arguments (LuaJIT has it; PUC Lua 5.1 needs a closure).
local xpcallWith = xpcall
if not jit then
    xpcallWith = function(fn, handler, ...)
        local n, args = select("#", ...), { ... }
        return xpcall(function() return fn(unpack(args, 1, n)) end, handler)
    end
end
Runtime.xpcallWith = xpcallWith

function Event:Dispatch(...)
    local listeners = self.listeners
    local n = #listeners
    self.dispatching = self.dispatching + 1
    for i = 1, n do
        local entry = listeners[i]
        if not entry.removed then
            local ok, err
            if entry.obj ~= nil then
                ok, err = xpcallWith(entry.fn, traceback, entry.obj, ...)
            else
                ok, err = xpcallWith(entry.fn, traceback, ...)
            end
            if not ok then Runtime.ReportError(self.name .. " listener failed: " .. tostring(err)) end
        end
    end
    self.dispatching = self.dispatching - 1
    if self.dispatching == 0 and self.dirty then
        local kept = {}
        for _, entry in ipairs(self.listeners) do
            if not entry.removed then kept[#kept + 1] = entry end
        end
        self.listeners = kept
        self.dirty = false
    end
end
