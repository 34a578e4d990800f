-- Hot reload under `fernhost --watch --exec`: a module required by the running state is edited on disk, and
-- the next frame runs the new code through the references scripts already hold.
local function check(cond, what)
    if not cond then error("check failed: " .. what, 2) end
end

local folder = Application.dataPath .. "/../GameScripts"
local file = folder .. "/ReloadProbe.lua"
local function write(text)
    local f = assert(io.open(file, "w"))
    f:write(text)
    f:close()
end

write("local M = {}\nM.hits = 0\nfunction M.value() return 1 end\nfunction M.old() return 'old' end\nreturn M\n")
local probe = require "ReloadProbe"
local seen = {}
ScriptReloadBeat:Add(function(name) seen[#seen + 1] = name end)
probe.hits = 5
check(probe.value() == 1, "the first version runs")

write("local M = {}\nM.hits = 0\nM.added = 'new'\nfunction M.value() return 2 end\nreturn M\n")
fernhost.step(0.02)
check(probe.value() == 2, "the held module table runs the new function on the next frame")
check(probe.added == "new", "keys the new version adds appear")
check(probe.old == nil, "functions the new version drops are gone")
check(probe.hits == 5, "values the game changed stay as they were")
check(require("ReloadProbe") == probe, "require still answers the same table")
check(seen[1] == "ReloadProbe", "the runtime heard of the reload")

fernhost.logs()
write("local M = {}\nfunction M.value() return 3\nreturn M\n")
fernhost.step(0.02)
check(probe.value() == 2, "a version that does not compile leaves the old code running")
local logged = false
for _, entry in ipairs(fernhost.logs()) do
    if entry.text:find("ReloadProbe.lua", 1, true) and entry.text:find("ReloadProbe:%d+:") then logged = true end
end
check(logged, "the syntax error is logged with its file and line")

write("error('broken on load')\n")
fernhost.step(0.02)
check(probe.value() == 2, "a version that raises while loading leaves the old code running")

write("local M = {}\nfunction M.value() return 4 end\nreturn M\n")
fernhost.step(0.02)
check(probe.value() == 4, "a good version after broken ones is taken")
print("reload ok")
