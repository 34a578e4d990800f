#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/lua/LuaFunctionRef.h"

namespace fern::lua {

class LuaState;
class ScriptReloader;

// The per-frame driver of the Lua runtime: once given a started state, calls the runtime's frame entry points
// every frame (Runtime.FixedUpdate with the fixed step, Runtime.Update with the delta and unscaled delta,
// Runtime.LateUpdate, and Runtime.EndOfFrame from an end-of-frame routine). A failing entry point is logged
// with its traceback; the next frame calls it again.
class LuaLooper : public Component {
public:
    FERN_OBJECT(LuaLooper, Component)

    // Takes the entry points from the state's Runtime table; a state without them drives nothing.
    void setState(LuaState& lua);
    bool hasState() const { return update_.isAlive(); }
    // Reloads loose scripts of the state that change on disk, at the start of each frame's update, before
    // the scripts' own update runs (see ScriptReloader).
    void watchScripts(LuaState& lua);
    bool watchingScripts() const { return reloader_ != nullptr; }

    LuaLooper();
    ~LuaLooper() override;

    void fixedUpdate() override;
    void update() override;
    void lateUpdate() override;
    void onDestroy() override;

private:
    Routine endOfFrameLoop();
    static void report(const char* entry, const LuaError& e);
    void releaseAll();

    LuaFunctionRef fixedUpdate_;
    LuaFunctionRef update_;
    LuaFunctionRef lateUpdate_;
    LuaFunctionRef endOfFrame_;
    RoutineHandle endOfFrameRoutine_;
    std::unique_ptr<ScriptReloader> reloader_;
};

}  // namespace fern::lua
