/*
 * Publishes the engine clocks to Lua as a static class whose getters and setters forward to the
 * Time of the running engine. Nothing is cached here: each accessor goes through clock() at the
 * moment the script touches the property.
 */
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/lua/Class.h"
#include "engine/lua/EngineBindings.h"

namespace fern::lua {

namespace {
// Resolved per access, so a binding made once in bindTime holds no reference to a particular Time.
Time& clock() {
    return runningEngine("Time").time();
}
}  // namespace

void bindTime(lua_State* L) {
    // time and unscaledTime come from the double getters: near 100000 s neighbouring floats lie
    // about 0.008 s apart.
    StaticClass<Time>(L, "Time")
        .property("deltaTime", [] { return clock().deltaTime(); })
        .property("unscaledDeltaTime", [] { return clock().unscaledDeltaTime(); })
        .property("time", [] { return clock().exactTime(); })
        .property("unscaledTime", [] { return clock().exactUnscaledTime(); })
        .property("fixedTime", [] { return clock().fixedTime(); })
        .property(
            "fixedDeltaTime", [] { return clock().fixedDeltaTime(); },
            [](float seconds) { clock().setFixedDeltaTime(seconds); })
        .property(
            "maximumDeltaTime", [] { return clock().maximumDeltaTime(); },
            [](float seconds) { clock().setMaximumDeltaTime(seconds); })
        .property(
            "timeScale", [] { return clock().timeScale(); }, [](float scale) { clock().setTimeScale(scale); })
        .property("frameCount", [] { return clock().frameCount(); })
        .property("inFixedTimeStep", [] { return clock().inFixedTimeStep(); })
        .property("realtimeSinceStartup", [] { return clock().realtimeSinceStartup(); });
}

}  // namespace fern::lua
