-- Script routines on Lua coroutines, resumed by the frame driver: StartCoroutine(fn, ...) runs fn at once up
-- to its first wait and returns a handle for StopCoroutine. Inside a routine: WaitForSeconds(t) (scaled
-- time), WaitForFrames(n), WaitForEndOfFrame(), WaitUntil(fn); a bare coroutine.yield() waits one frame.
-- An error inside a routine is reported with its traceback and ends only that routine.
local create, resume, status, running, yield = coroutine.create, coroutine.resume, coroutine.status,
    coroutine.running, coroutine.yield

local routines = {}           -- active handles, in start order
local byThread = setmetatable({}, { __mode = "k" })
local frame, time = 0, 0

local Routines = {}
Runtime.Routines = Routines

local function report(handle, err)
    Runtime.ReportError("routine failed: " .. debug.traceback(handle.co, tostring(err)))
end

local function step(handle, ...)
    local ok, err = resume(handle.co, ...)
    if not ok then
        handle.done = true
        report(handle, err)
    elseif status(handle.co) == "dead" then
        handle.done = true
    elseif not handle.wait then
        handle.wait = "frames"
        handle.untilFrame = frame + 1
    end
end

local function current(what)
    local co = running()
    local handle = co and byThread[co]
    if not handle then error(what .. " must be called inside a routine started with StartCoroutine", 3) end
    return handle
end

function StartCoroutine(fn, ...)
    assert(type(fn) == "function", "StartCoroutine expects a function")
    local handle = { co = create(fn) }
    byThread[handle.co] = handle
    routines[#routines + 1] = handle
    step(handle, ...)
    return handle
end

function StopCoroutine(handle)
    if type(handle) == "table" and handle.co then handle.done = true end
end

function StopAllCoroutines()
    for _, handle in ipairs(routines) do handle.done = true end
end

function WaitForFrames(n)
    local handle = current("WaitForFrames")
    handle.wait = "frames"
    handle.untilFrame = frame + math.max(1, math.floor(tonumber(n) or 1))
    return yield()
end

function WaitForSeconds(seconds)
    local handle = current("WaitForSeconds")
    handle.wait = "seconds"
    handle.untilTime = time + (tonumber(seconds) or 0)
    return yield()
end

function WaitForEndOfFrame()
    local handle = current("WaitForEndOfFrame")
    handle.wait = "endOfFrame"
    return yield()
end

function WaitUntil(predicate)
    assert(type(predicate) == "function", "WaitUntil expects a function")
    local handle = current("WaitUntil")
    handle.wait = "until"
    handle.predicate = predicate
    return yield()
end

local function ready(handle)
    local wait = handle.wait
    if wait == "frames" then return frame >= handle.untilFrame end
    if wait == "seconds" then return time >= handle.untilTime end
    if wait == "until" then
        local ok, result = Runtime.xpcallWith(handle.predicate, debug.traceback)
        if not ok then
            handle.done = true
            Runtime.ReportError("routine wait condition failed: " .. tostring(result))
            return false
        end
        return result and true or false
    end
    return false
end

local function compact()
    local kept = {}
    for _, handle in ipairs(routines) do
        if not handle.done then kept[#kept + 1] = handle end
    end
    routines = kept
end

local function resumeWhere(test)
    local n = #routines
    for i = 1, n do
        local handle = routines[i]
        if not handle.done and test(handle) then
            handle.wait, handle.predicate = nil, nil
            step(handle)
        end
    end
    compact()
end

function Routines.beginFrame(deltaTime)
    frame = frame + 1
    time = time + (tonumber(deltaTime) or 0)
end

function Routines.resumeFrame()
    resumeWhere(ready)
end

function Routines.resumeEndOfFrame()
    resumeWhere(function(handle) return handle.wait == "endOfFrame" end)
end

function Routines.count()
    local n = 0
    for _, handle in ipairs(routines) do
        if not handle.done then n = n + 1 end
    end
    return n
end
