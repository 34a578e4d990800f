-- The runtime's start-up script: frame events and script routines. The host's per-frame driver calls
-- Runtime.Update, Runtime.LateUpdate, Runtime.FixedUpdate and Runtime.EndOfFrame every frame.
Runtime = Runtime or {}

require "Runtime.Event"
require "Runtime.Routine"

UpdateBeat = Event.new("UpdateBeat")
LateUpdateBeat = Event.new("LateUpdateBeat")
FixedUpdateBeat = Event.new("FixedUpdateBeat")
-- Dispatched with the module name after the host reloaded a script that changed on disk (fernhost --watch).
ScriptReloadBeat = ScriptReloadBeat or Event.new("ScriptReloadBeat")

local routines = Runtime.Routines

function Runtime.Update(deltaTime, unscaledDeltaTime)
    routines.beginFrame(deltaTime, unscaledDeltaTime)
    UpdateBeat:Dispatch(deltaTime, unscaledDeltaTime)
    routines.resumeFrame()
end

function Runtime.LateUpdate()
    LateUpdateBeat:Dispatch()
end

function Runtime.FixedUpdate(fixedDeltaTime)
    FixedUpdateBeat:Dispatch(fixedDeltaTime)
end

function Runtime.OnScriptReloaded(moduleName)
    ScriptReloadBeat:Dispatch(moduleName)
end

function Runtime.EndOfFrame()
    routines.resumeEndOfFrame()
end
