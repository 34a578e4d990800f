#include <map>
#include <optional>

#include "app/ScriptSession.h"
#include "engine/lua/Class.h"

namespace fern::app {

void ScriptSession::bindScriptApi() {
    lua_State* L = lua_.get();
    lua::StaticClass<ScriptSession>(L, "fernhost")
        .function("step",
                  [this](double dt, std::optional<int> frames) {
                      int n = frames.value_or(1);
                      if (n < 0) throw std::runtime_error("fernhost.step needs a frame count of 0 or more");
                      step(dt, n);
                  })
        .function("loadScene", [this](std::string name) { loadScene(name); })
        .function("pointer", [this](std::string phase, float x, float y,
                                    std::optional<int> id) { pointer(phase, x, y, id.value_or(0)); })
        .function("logs",
                  [this] {
                      std::vector<std::map<std::string, std::string>> entries;
                      for (LogEntry& e : takeLogs())
                          entries.push_back({{"level", logLevelName(e.level)}, {"text", std::move(e.text)}});
                      return entries;
                  })
        .function("screen", [this](int width, int height) { setScreen(width, height); })
        .function("screenshot", [this](std::string file) { screenshot(file); })
        .function("drawCalls", [this] { return drawCalls(); });

    // arg[0] is the file, arg[1..] its arguments, as the stand-alone Lua interpreter sets them.
    lua::Stack<std::vector<std::string>>::push(L, args_);
    lua::Stack<std::string>::push(L, file_.string());
    lua_rawseti(L, -2, 0);
    lua_setglobal(L, "arg");
}

}  // namespace fern::app
