/*
 * Gives Lua the screen's width, height and dpi as properties without setters, plus a writable
 * sleepTimeout that is kept by the application rather than the screen. Each access asks for the
 * running engine again, so nothing is cached here.
 */
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/lua/Class.h"
#include "engine/lua/EngineBindings.h"

namespace fern::lua {

void bindScreen(lua_State* L) {
    StaticClass<Screen>(L, "Screen")
        .property("width", [] { return runningEngine("Screen.width").screen().width(); })
        .property("height", [] { return runningEngine("Screen.height").screen().height(); })
        .property("dpi", [] { return runningEngine("Screen.dpi").screen().dpi(); })
        // -1 never sleeps, -2 follows the system, else seconds.
        .property(
            "sleepTimeout", [] { return runningEngine("Screen.sleepTimeout").application().sleepTimeout(); },
            [](int value) { runningEngine("Screen.sleepTimeout").application().setSleepTimeout(value); });
    // These values must match the negative ones sleepTimeout understands.
    Enum(L, "SleepTimeout").value("NeverSleep", -1).value("SystemSetting", -2);
}

}  // namespace fern::lua
