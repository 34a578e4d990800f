#include <string>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/lua/Class.h"
#include "engine/lua/EngineBindings.h"

namespace fern::lua {

namespace {

// A plain table describing the active scene: {name = "..."}.
int activeScene(lua_State* L) {
    const std::string& name = runningEngine("SceneManager.GetActiveScene").scenes().activeSceneName();
    lua_createtable(L, 0, 1);
    lua_pushlstring(L, name.data(), name.size());
    lua_setfield(L, -2, "name");
    return 1;
}

}  // namespace

void bindSceneManager(lua_State* L) {
    // The swap happens at the end of the frame; a scene that fails to load is logged and the current one
    // stays.
    StaticClass<SceneManager>(L, "SceneManager")
        .function("LoadScene",
                  [](std::string name) {
                      runningEngine("SceneManager.LoadScene").scenes().loadScene(std::move(name));
                  })
        .function("GetActiveScene", [](lua_State* L) { return activeScene(L); })
        .property("activeSceneName",
                  [] { return runningEngine("SceneManager.activeSceneName").scenes().activeSceneName(); });
}

}  // namespace fern::lua
